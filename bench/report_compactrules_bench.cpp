// The Rule tables part of a model whose function has 20 two-valued inputs
// (2^20 rules, the largest table a model holds), "yes" when input 1 or
// input 2 is, with compact rules on: its three rules found and the part
// built, then laid out as text pages.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "reports/MivoRpt.h"
#include "reports/ReportHost.h"
#include "reports/TextFormatter.h"

#include "bench/ReportBenchKit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main() {
    mivo::bench::TBenchHost host("/home/user/models/either.mvo");
    mivo::SetReportHost(&host);
    mivo::TMivoModel model;
    model.Settings.ComplexRules = true;
    mivo::TMivoFunction* function = mivo::bench::AddEitherOfFirstTwoFunction(model, 20);
    mivo::TValueSet parts;
    parts.set(mivo::rpRuleTables);
    mivo::TFont font;
    font.Name = "Arial";
    font.Size = 10;

    const auto start = Clock::now();
    auto report = mivo::BuildModelReport(&model, parts, font, mivo::TPen{});
    const double built = Seconds(start);
    const auto formatStart = Clock::now();
    mivo::TTextFormatter formatter(*report, {0, 0}, {80, 60});
    formatter.Run();
    std::printf("Rule tables part of 20 inputs (%d rules), compact: built in %.3fs, %d text pages in %.3fs\n",
                function->RuleCount(), built, formatter.PageCount(), Seconds(formatStart));
    mivo::SetReportHost(nullptr);
}
