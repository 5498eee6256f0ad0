#include "common/Utf16.h"
#include "common/xml/CXmlDocument.h"
#include "common/xml/XmlLookup.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace q72 {
namespace {

constexpr int Modes = 3;
constexpr int Keys = 18;
constexpr int MacroEvents = 1360;
constexpr const char16_t* Lighting[] = {u"color", u"LedMode", u"LightFX", u"PWM", u"Idle", u"PulseSpeed"};
constexpr const char16_t* KeyFields[] = {u"LoopType",  u"ButtonFunction",  u"ButtonID",   u"DefaultDelayTime",
                                         u"DelayType", u"FixMacroDelay",   u"LaunchPath", u"LoopNumber",
                                         u"MacroName", u"RandomDelayTime", u"MacroInfo"};

std::u16string Number(long n)
{
    std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

// A profile file of the real layout: 613 value elements, one element per
// line, every key carrying a full MacroInfo run of recorded-looking events.
struct ProfileFile {
    std::filesystem::path path;
    std::vector<std::u16string> names;
    std::string bytes;
    std::u16string text;

    ProfileFile()
    {
        path = std::filesystem::temp_directory_path() / "q72-xml-bench-profile.xml";
        std::mt19937 random(72);
        CXmlDocument document;
        document.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
        document.AppendElement(u"PROFILEINFO");
        document.StepInto();
        Add(document, u"Info", u"DravoProfile");
        for (int m = 0; m < Modes; ++m) {
            std::u16string mode = u"M" + Number(m) + u"_";
            for (const char16_t* field : Lighting) Add(document, mode + field, Number(random() % 256));
            for (int k = 0; k < Keys; ++k) {
                std::u16string key = mode + u"P" + Number(k) + u"_";
                for (const char16_t* field : KeyFields) {
                    std::u16string value;
                    if (std::u16string_view(field) == u"MacroInfo")
                        value = MacroInfo(random);
                    else if (std::u16string_view(field) == u"MacroName")
                        value = u"Macro & " + Number(k);
                    else if (std::u16string_view(field) != u"LaunchPath")
                        value = Number(random() % 1000);
                    Add(document, key + field, value);
                }
            }
        }
        document.SaveFile(path);
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        text = document.Text();
    }
    ~ProfileFile() { std::filesystem::remove(path); }

    void Add(CXmlDocument& document, const std::u16string& name, const std::u16string& value)
    {
        document.AppendElement(name, value);
        names.push_back(name);
    }

    static std::u16string MacroInfo(std::mt19937& random)
    {
        static constexpr char16_t Hex[] = u"0123456789abcdef";
        std::u16string run;
        for (int j = 0; j < MacroEvents * 6; ++j) run += Hex[random() % 16];
        return run;
    }
};

const ProfileFile& Profile()
{
    static const ProfileFile profile;
    return profile;
}

void BM_CXmlDocumentLoadFile(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(profile.path));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(profile.bytes.size()));
}
BENCHMARK(BM_CXmlDocumentLoadFile)->Unit(benchmark::kMicrosecond);

void BM_PugixmlLoadFile(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(profile.path.c_str()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(profile.bytes.size()));
}
BENCHMARK(BM_PugixmlLoadFile)->Unit(benchmark::kMicrosecond);

// Parsing alone: the text already in memory in each library's own form.
void BM_CXmlDocumentParseText(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.SetText(profile.text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(profile.bytes.size()));
}
BENCHMARK(BM_CXmlDocumentParseText)->Unit(benchmark::kMicrosecond);

void BM_PugixmlParseBuffer(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(profile.bytes.data(), profile.bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(profile.bytes.size()));
}
BENCHMARK(BM_PugixmlParseBuffer)->Unit(benchmark::kMicrosecond);

// What an import needs: every one of the 613 values of the file.
void BM_OneLoadAnd613Lookups(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        CXmlDocument document;
        document.LoadFile(profile.path);
        size_t characters = 0;
        for (const std::u16string& name : profile.names)
            characters += ReadXmlValue(document, u"PROFILEINFO", name).size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_OneLoadAnd613Lookups)->Unit(benchmark::kMillisecond);

void BM_ReloadFor613Lookups(benchmark::State& state)
{
    const ProfileFile& profile = Profile();
    for (auto _ : state) {
        size_t characters = 0;
        for (const std::u16string& name : profile.names)
            characters += ReadXmlFileValue(profile.path, u"PROFILEINFO", name).size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReloadFor613Lookups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadSmallFile(benchmark::State& state)
{
    auto path = std::filesystem::temp_directory_path() / "q72-xml-bench-small.xml";
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a><b>x</b></a>";
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSmallFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q72

BENCHMARK_MAIN();
