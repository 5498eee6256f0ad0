/*
 * Runs one q72reg command line against a RegistryStore: Run picks the verb from the first argument
 * and hands the remaining operands to Query, Set, Export, Import or DeleteRegistryEntry. Each verb
 * checks its operands before touching the store, reporting misuse with the usage text and status
 * 2, and failures of the store or of files with status 1. Export goes through CollectKeys and
 * WriteRegFile, and import through RegFileText and ParseRegFile. Command holds only references to
 * the store and streams, so it lives for a single Run call.
 */
#include "tools/q72reg/Q72Reg.h"

#include "common/Utf16.h"
#include "platform/Registry.h"
#include "tools/q72reg/DeleteCommand.h"
#include "tools/q72reg/RegFile.h"
#include "tools/q72reg/ValueText.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace q72 {

using platform::RegistryKey;
using platform::RegistryType;

namespace {

// The exit statuses RunQ72Reg returns; only Misuse prints the usage text as well.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int Misused = 2;

constexpr const char* Usage = "usage: q72reg query KEY [VALUE] [--raw]\n"
                              "       q72reg set KEY VALUE dword|sz|binary DATA\n"
                              "       q72reg set KEY VALUE binary --raw    (the data from standard input)\n"
                              "       q72reg export KEY FILE\n"
                              "       q72reg import FILE\n"
                              "       q72reg delete KEY [VALUE]    (without VALUE: the key and all below it)\n"
                              "KEY is written like HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72 (HKCU or HKLM).\n"
                              "The store is the folder $VELMORA_REGISTRY, else $XDG_CONFIG_HOME/velmora/registry.\n"
                              "HKLM values of the install's machine hive (machine/ beside the programs, or\n"
                              "$VELMORA_MACHINE_REGISTRY) are read first; writes never change the hive.\n";

class Command {
public:
    Command(platform::RegistryStore& store, std::istream& in, std::ostream& out, std::ostream& err)
        : store_(store), in_(in), out_(out), err_(err)
    {}

    int Run(const std::vector<std::string>& args)
    {
        // An empty command line counts as misuse, so it prints the usage text with status 2.
        if (args.empty()) return Misuse("no command");
        const std::string& verb = args[0];
        // The verb is dropped so that every handler finds its first operand at index 0.
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (verb == "query") return Query(rest);
        if (verb == "set") return Set(rest);
        if (verb == "export") return rest.size() == 2 ? Export(rest[0], rest[1]) : Misuse("export needs KEY and FILE");
        if (verb == "import") return rest.size() == 1 ? Import(rest[0]) : Misuse("import needs FILE");
        if (verb == "delete") {
            // DeleteRegistryEntry reads operand 0 unchecked and takes a second operand as a value
            // name, so exactly one or two operands may reach it.
            if (rest.empty() || rest.size() > 2) return Misuse("delete needs KEY and may name one VALUE");
            return DeleteRegistryEntry(rest, store_, err_);
        }
        if (verb == "help" || verb == "--help" || verb == "-h") {
            out_ << Usage;
            return Done;
        }
        return Misuse("unknown command \"" + verb + "\"");
    }

private:
    int Misuse(const std::string& message)
    {
        // The message comes first, then the full usage text, both on err.
        err_ << "q72reg: " << message << "\n" << Usage;
        return Misused;
    }

    int Fail(const std::string& message)
    {
        // Unlike Misuse, no usage text: the command line was right but the operation did not
        // succeed.
        err_ << "q72reg: " << message << "\n";
        return Failed;
    }

    // Empty after printing the error when the key is malformed or missing.
    std::optional<RegistryKey> Open(const std::string& path)
    {
        // Parsing first lets a malformed path get a different message from a well-formed key that
        // is absent.
        if (!platform::RegistryKeyPath::Parse(path)) {
            err_ << "q72reg: not a key of HKCU or HKLM: " << path << "\n";
            return std::nullopt;
        }
        auto key = platform::OpenKey(path, store_);
        if (!key) err_ << "q72reg: key not found: " << path << "\n";
        return key;
    }

    void PrintValue(const std::string& name, const platform::RegistryValue& value)
    {
        // The unnamed value shows as (Default), for example "    (Default)    REG_SZ    text".
        out_ << "    " << (name.empty() ? "(Default)" : name) << "    " << TypeName(value.Type) << "    "
             << DescribeData(value) << "\n";
    }

    int Query(const std::vector<std::string>& args)
    {
        // --raw is recognised only as the last argument. [KEY, VALUE, --raw] gives count 2 and is
        // accepted, while [KEY, --raw] gives count 1 and is refused, because raw output needs one
        // value.
        const bool raw = !args.empty() && args.back() == "--raw";
        const std::size_t count = args.size() - (raw ? 1 : 0);
        if (count < 1 || count > 2 || (raw && count != 2))
            return Misuse(raw ? "query --raw needs KEY and VALUE" : "query needs KEY and at most one VALUE");
        const auto key = Open(args[0]);
        if (!key) return Failed;
        if (count == 1) {
            out_ << key->Path().ToString() << "\n";
            // Names for which Query returns nothing are skipped, and subkeys are listed after all
            // values, each as a full path after a blank line.
            for (const auto& name : key->ValueNames()) {
                if (const auto value = key->Query(name)) PrintValue(name, *value);
            }
            for (const auto& name : key->SubkeyNames()) out_ << "\n" << key->Path().Child(name).ToString() << "\n";
            return Done;
        }
        const auto value = key->Query(args[1]);
        if (!value) return Fail("value not found: " + args[1]);
        if (raw) {
            // The stored bytes go out unchanged, with no header line or text conversion.
            out_.write(reinterpret_cast<const char*>(value->Data.data()),
                       static_cast<std::streamsize>(value->Data.size()));
            out_.flush();
            // The stream state is checked after the flush, so a failed write ends in status 1
            // rather than 0.
            return out_ ? Done : Fail("could not write the value to standard output");
        }
        out_ << key->Path().ToString() << "\n";
        PrintValue(args[1], *value);
        return Done;
    }

    int Set(const std::vector<std::string>& args)
    {
        // Every form takes four operands; for binary from standard input the DATA operand is the
        // literal --raw.
        if (args.size() != 4) return Misuse("set needs KEY VALUE TYPE DATA");
        const std::string& path = args[0];
        const std::string& name = args[1];
        const std::string& type = args[2];
        const std::string& data = args[3];
        // The whole value is built and checked before CreateKey, so a bad path, type or data
        // leaves the store untouched.
        if (!platform::RegistryKeyPath::Parse(path)) return Misuse("not a key of HKCU or HKLM: " + path);

        platform::RegistryValue value;
        if (type == "dword") {
            const auto number = ParseDword(data);
            if (!number) return Misuse("not a 32-bit number: " + data);
            const auto bytes = platform::DwordValueBytes(*number);
            value = platform::RegistryValue{RegistryType::Dword, {bytes.begin(), bytes.end()}};
        } else if (type == "sz") {
            value = platform::RegistryValue{RegistryType::String, platform::StringValueBytes(Utf8ToUtf16(data))};
        } else if (type == "binary" && data == "--raw") {
            // Reads standard input to its end; empty input stores an empty binary value.
            value = platform::RegistryValue{RegistryType::Binary,
                                            {std::istreambuf_iterator<char>(in_), std::istreambuf_iterator<char>()}};
            if (in_.bad()) return Fail("could not read standard input");
        } else if (type == "binary") {
            auto bytes = ParseHex(data);
            if (!bytes) return Misuse("not hex bytes: " + data);
            value = platform::RegistryValue{RegistryType::Binary, std::move(*bytes)};
        } else {
            return Misuse("type must be dword, sz or binary, not \"" + type + "\"");
        }

        // CreateKey is used rather than Open, so set makes a key that does not exist yet.
        auto key = platform::CreateKey(path, store_);
        if (!key) return Fail("could not create key: " + path);
        if (!key->Set(name, value.Type, value.Data)) return Fail("could not write value: " + name);
        return Done;
    }

    int Export(const std::string& path, const std::string& file)
    {
        const auto key = Open(path);
        if (!key) return Failed;
        std::ostringstream text;
        // The file text is built in memory first, so a name WriteRegFile refuses leaves FILE
        // neither created nor truncated.
        if (const auto problem = WriteRegFile(CollectKeys(*key), text); !problem.empty()) return Fail(problem);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text.str();
        // close() flushes the buffer, so the check that follows also catches write errors, not
        // only a file that failed to open.
        out.close();
        if (!out) return Fail("could not write " + file);
        return Done;
    }

    int Import(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Fail("could not read " + file);
        // The whole file is read as bytes; RegFileText converts UTF-16 with a byte-order mark to
        // UTF-8.
        const auto text = RegFileText({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        if (!text) return Fail(file + ": UTF-16 text with an odd number of bytes; nothing imported");
        const auto parsed = ParseRegFile(*text);
        if (const auto* error = std::get_if<RegFileError>(&parsed))
            return Fail(file + ":" + std::to_string(error->Line) + ": " + error->Message + "; nothing imported");
        const auto& keys = std::get<std::vector<RegFileKey>>(parsed);
        // Every name is checked before anything is written, so that a name the
        // store cannot hold leaves the store as it was.
        for (const auto& entry : keys) {
            for (const auto& subkey : entry.Path.Subkeys) {
                if (!store_.AcceptsKeyName(subkey))
                    return Fail(file + ": key name the store cannot hold: " + entry.Path.ToString() +
                                "; nothing imported");
            }
            for (const auto& value : entry.Values) {
                if (!store_.AcceptsValueName(value.Name))
                    return Fail(file + ": value name the store cannot hold: \"" + value.Name + "\" in " +
                                entry.Path.ToString() + "; nothing imported");
            }
        }
        // Each key's values are written as one batch: a key is imported whole or not at all.
        for (std::size_t done = 0; done < keys.size(); ++done) {
            const auto& entry = keys[done];
            // CreateKey takes path text, so the parsed path is turned back into a string.
            auto key = platform::CreateKey(entry.Path.ToString(), store_);
            std::vector<platform::RegistryWrite> writes;
            for (const auto& value : entry.Values) writes.push_back({value.Name, value.Value.Type, value.Value.Data});
            // done counts the keys already written: a failure at the third key reports "2 of N".
            if (!key || !key->SetValues(writes)) {
                return Fail("could not write " + entry.Path.ToString() + " (" + std::to_string(done) + " of " +
                            std::to_string(keys.size()) + " keys were imported before it, none after)");
            }
        }
        return Done;
    }

    // References only: the store and the streams must outlive the Command.
    platform::RegistryStore& store_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

int RunQ72Reg(const std::vector<std::string>& args, platform::RegistryStore& store, std::istream& in, std::ostream& out,
              std::ostream& err)
{
    // A new Command for each call, so nothing carries over from one run to the next.
    return Command(store, in, out, err).Run(args);
}

}  // namespace q72
