/*
 * Checks ParseSimulatorCommand, which turns the words of a q72-sim command line into a
 * SimulatorCommand or an error text. It covers each verb's operands, options and defaults and the
 * reasons for refusal. Words splits a line on whitespace, as a shell would for these simple lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "outside/kbdsim/SimulatorCommand.h"

namespace q72::testing {
namespace {

using Verb = SimulatorCommand::Verb;

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(SimulatorCommand, AcceptsTheCommandLine)
{
    auto start = ParseSimulatorCommand(Words("start --version 0x0004 --absent --busy 1200"));
    ASSERT_TRUE(start.command) << start.error;
    EXPECT_EQ(start.command->verb, Verb::Start);
    EXPECT_EQ(start.command->version, 0x0004);
    EXPECT_TRUE(start.command->flag);
    EXPECT_EQ(start.command->busy.count(), 1200);
    // Without --version the version defaults to 0x0105.
    EXPECT_EQ(ParseSimulatorCommand(Words("start")).command->version, 0x0105);

    auto tap = ParseSimulatorCommand(Words("tap g18 --hold 250"));
    ASSERT_TRUE(tap.command);
    // G-key names ignore case and map G1..G18 to indexes 0..17.
    EXPECT_EQ(tap.command->key, 17u);
    EXPECT_EQ(tap.command->hold.count(), 250);
    EXPECT_EQ(ParseSimulatorCommand(Words("press G1")).command->key, 0u);
    EXPECT_EQ(ParseSimulatorCommand(Words("mode M3")).command->number, 3);
    EXPECT_EQ(ParseSimulatorCommand(Words("bright 0")).command->number, 0);
    EXPECT_FALSE(ParseSimulatorCommand(Words("record stop")).command->flag);
    EXPECT_TRUE(ParseSimulatorCommand(Words("trace --follow")).command->flag);
    // Each of these verbs takes no operand and parses from a one-word list.
    for (const char* plain : {"plug", "unplug", "lock", "unlock", "connect", "disconnect", "state", "stop"})
        EXPECT_TRUE(ParseSimulatorCommand({plain}).command) << plain;
}

TEST(SimulatorCommand, RefusesWhatItCannotCarryOut)
{
    // Each line is paired with a phrase its error must contain: G-key numbers must lie in 1..18
    // with no leading zero, mode keys are pointed to the mode verb, the version must fit in 16
    // bits, and an option is refused on a verb that does not take it.
    const std::pair<const char*, const char*> refused[] = {
        {"", "no command"},
        {"jump", "unknown command"},
        {"press", "takes 1 operand"},
        {"press G1 G2", "takes 1 operand"},
        {"press G0", "not a G-key"},
        {"press G19", "not a G-key"},
        {"press G01", "not a G-key"},
        {"release M1", "use q72-sim mode M1"},
        {"tap m2", "use q72-sim mode m2"},
        {"tap 2", "not a G-key"},
        {"mode M4", "not a mode"},
        {"bright 4", "level 0..3"},
        {"bright -1", "level 0..3"},
        {"record pause", "start or stop"},
        {"start --version 0x10000", "--version takes"},
        {"start --version", "lacks its value"},
        {"tap G1 --hold soon", "--hold takes"},
        {"press G1 --hold 10", "not an option of press"},
        {"state now", "takes 0 operand"},
    };
    for (const auto& [line, reason] : refused) {
        const auto parsed = ParseSimulatorCommand(Words(line));
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_THAT(parsed.error, ::testing::HasSubstr(reason)) << line;
    }
}

}  // namespace
}  // namespace q72::testing
