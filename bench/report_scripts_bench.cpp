// The evaluation results of a large model with long names, paginated on A4
// pages at 300 dots per inch with the real fonts, as the print preview does
// without a printer: 2,205 attributes (21 top attributes, each over 10
// aggregates of 9 basic attributes and 4 basic attributes of its own) and
// 320 options, with names of 35 to 70 characters either in Latin or in
// four scripts (Cyrillic, Arabic, Devanagari and Chinese, a name in each in
// turn). The model is generated, not read. Prints the pages, the time a
// page takes and the process's peak resident size.
//
// One case per process, so that the peak belongs to it:
//   bench_report_scripts_bench latin|scripts [options=320]
// bench/report_scripts.sh runs both and gives their ratio.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/MivoAttribute.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "platform/QtFontSource.h"
#include "reports/MivoRpt.h"
#include "reports/PrintFormatter.h"
#include "reports/Reports.h"

#include "bench/ReportBenchKit.h"

namespace {

using namespace mivo;
using namespace mivo::bench;
using Clock = std::chrono::steady_clock;

// Words of each script, cycled through to build names.
const std::vector<std::vector<std::string>>& ScriptWords() {
    static const std::vector<std::vector<std::string>> words = {
        // Cyrillic
        {"\xD1\x81\xD1\x82\xD0\xBE\xD0\xB8\xD0\xBC\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C",
         "\xD0\xBA\xD0\xB0\xD1\x87\xD0\xB5\xD1\x81\xD1\x82\xD0\xB2\xD0\xBE",
         "\xD0\xB1\xD0\xB5\xD0\xB7\xD0\xBE\xD0\xBF\xD0\xB0\xD1\x81\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C",
         "\xD0\xBE\xD0\xB1\xD1\x81\xD0\xBB\xD1\x83\xD0\xB6\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5"},
        // Arabic
        {"\xD8\xA7\xD9\x84\xD8\xAA\xD9\x83\xD9\x84\xD9\x81\xD8\xA9", "\xD8\xA7\xD9\x84\xD8\xAC\xD9\x88\xD8\xAF\xD8\xA9",
         "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\xD8\xA9", "\xD8\xA7\xD9\x84\xD8\xB5\xD9\x8A\xD8\xA7\xD9\x86\xD8\xA9"},
        // Devanagari
        {"\xE0\xA4\x95\xE0\xA5\x80\xE0\xA4\xAE\xE0\xA4\xA4", "\xE0\xA4\x97\xE0\xA5\x81\xE0\xA4\xA3\xE0\xA4\xB5\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA4\xBE",
         "\xE0\xA4\xB8\xE0\xA5\x81\xE0\xA4\xB0\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBE", "\xE0\xA4\xB0\xE0\xA4\x96\xE0\xA4\xB0\xE0\xA4\x96\xE0\xA4\xBE\xE0\xA4\xB5"},
        // Chinese
        {"\xE6\x88\x90\xE6\x9C\xAC", "\xE8\xB4\xA8\xE9\x87\x8F", "\xE5\xAE\x89\xE5\x85\xA8\xE6\x80\xA7",
         "\xE7\xBB\xB4\xE6\x8A\xA4\xE6\x9C\x8D\xE5\x8A\xA1"},
    };
    return words;
}

const std::vector<std::string> LatinWords = {"cost", "quality", "safety", "maintenance", "service", "comfort"};

// A name of 35 to 70 characters (code points) from the words, numbered.
std::string Name(const std::vector<std::string>& words, int number, unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 35 + (seed >> 16) % 36;
    std::string name = std::to_string(number);
    std::size_t count = name.size();
    for (std::size_t w = static_cast<std::size_t>(number); count < length; ++w) {
        const std::string& word = words[w % words.size()];
        name += ' ';
        ++count;
        for (std::size_t i = 0; i < word.size() && count < length; ++i) {
            name += word[i];
            // Count code points: continuation bytes are not characters.
            if (i + 1 == word.size() || (static_cast<unsigned char>(word[i + 1]) & 0xC0) != 0x80) ++count;
        }
    }
    return name;
}

std::unique_ptr<TMivoModel> BuildModel(int options, bool scripts) {
    auto model = std::make_unique<TMivoModel>();
    unsigned seed = 4711;
    int number = 0;
    auto name = [&] {
        ++number;
        const auto& words = scripts ? ScriptWords()[static_cast<std::size_t>(number) % ScriptWords().size()] : LatinWords;
        return Name(words, number, seed);
    };
    for (int t = 0; t < 21; ++t) {
        TMivoAttribute* top = AddAttribute(model->Root(), name(), 5);
        for (int a = 0; a < 10; ++a) {
            TMivoAttribute* aggregate = AddAttribute(top, name(), 4);
            for (int b = 0; b < 9; ++b) AddAttribute(aggregate, name(), 3 + b % 3);
        }
        for (int b = 0; b < 4; ++b) AddAttribute(top, name(), 3);
    }
    model->ReserveOptions(options);
    for (int o = 0; o < options; ++o) model->AddOption(name());
    for (TMivoAttribute* attribute : model->Attributes()) {
        const int count = dynamic_cast<TMivoDiscreteScale*>(attribute->Scale())->Count();
        for (int o = 0; o < options; ++o) {
            seed = seed * 1103515245u + 12345u;
            const int v = static_cast<int>((seed >> 16) % static_cast<unsigned>(count));
            attribute->SetOptValue(o, std::string(1, static_cast<char>('0' + v)));
        }
    }
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool scripts = argc > 1 && std::strcmp(argv[1], "scripts") == 0;
    const int options = argc > 2 ? std::max(2, std::atoi(argv[2])) : 320;
    bench::TBenchHost host("/home/user/models/scripts.mvo");
    SetReportHost(&host);
    auto model = BuildModel(options, scripts);
    TFont font;
    font.Name = "Arial";
    font.Size = 10;
    TValueSet parts;
    parts.set(7);  // evaluation results
    auto report = BuildModelReport(model.get(), parts, font, TPen{});
    const long builtPeak = PeakMegabytes();

    TQtFontSource fonts;
    const TMeasure margin = MakeMeasure(mkMillimetres, 20);
    auto printed = std::make_unique<TPrintFormatter>(*report, nullptr, margin, margin, margin, margin, &fonts);
    const auto start = Clock::now();
    const double cpu = CpuSeconds();
    printed->Run();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = CpuSeconds() - cpu;
    const auto pages = printed->ClearPages();
    std::size_t pageBytes = 0;
    for (const auto& page : pages) pageBytes += page->MemoryUsed();
    std::printf("evaluation results, %zu attributes x %d options, %s names\n", model->Attributes().size(), options,
                scripts ? "four-script" : "Latin");
    std::printf("  paginate  %8.2f s (cpu %.2f s), %zu pages, %.2f ms a page (cpu)\n", wall, used, pages.size(),
                pages.empty() ? 0.0 : 1000.0 * used / static_cast<double>(pages.size()));
    std::printf("  peak resident size %ld MB (%ld MB after building the model and report, %zu MB in page metafiles)\n",
                PeakMegabytes(), builtPeak, pageBytes >> 20);
    return 0;
}
