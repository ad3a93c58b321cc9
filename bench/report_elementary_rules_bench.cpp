// The Rule tables part of a model whose function has N two-valued inputs
// (default 20: 2^20 rules, the largest table a model holds), with compact
// rules off, so that every rule is a row: the time and the peak memory of
// building the part, then of laying it out as text pages. With "build" as
// the second argument the part is freed instead of laid out; with "cancel"
// the build is cancelled after a second (or the seconds of the third
// argument): how long it takes to stop, freeing what it built. Run under
// /usr/bin/time -v for the process's own figures.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "reports/BuildProgress.h"
#include "reports/MivoRpt.h"
#include "reports/ReportHost.h"
#include "reports/TextFormatter.h"

#include "bench/ReportBenchKit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Cancelled once the build has run for the given seconds; remembers when.
class TCancelAfter : public mivo::TBuildProgress {
public:
    explicit TCancelAfter(double seconds) : seconds_(seconds) {}

    void Progress(std::int64_t done, std::int64_t) override {
        if (!cancelled_ && Seconds(start_) >= seconds_) {
            done_ = done;
            cancelled_ = true;
            cancelledAt_ = Clock::now();
        }
    }
    bool Cancelled() const override { return cancelled_; }
    Clock::time_point CancelledAt() const { return cancelledAt_; }
    // The rules built when it was cancelled.
    std::int64_t DoneAtCancel() const { return done_; }

private:
    double seconds_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point cancelledAt_;
    std::int64_t done_ = 0;
    bool cancelled_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int inputs = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool buildOnly = mode == "build";
    if (inputs < 1 || inputs > 20) {
        std::fprintf(stderr, "inputs: 1 to 20\n");
        return 2;
    }
    mivo::bench::TBenchHost host("/home/user/models/rules.mvo");
    mivo::SetReportHost(&host);
    mivo::TMivoModel model;
    model.Settings.ComplexRules = false;
    mivo::TMivoFunction* function = mivo::bench::AddEitherOfFirstTwoFunction(model, inputs);
    mivo::TValueSet parts;
    parts.set(mivo::rpRuleTables);
    mivo::TFont font;
    font.Name = "Arial";
    font.Size = 10;

    if (mode == "cancel") {
        const double seconds = argc > 3 ? std::atof(argv[3]) : 1.0;
        TCancelAfter progress(seconds);
        auto report = mivo::BuildModelReport(&model, parts, font, mivo::TPen{}, &progress);
        std::printf("Rule tables part of %d inputs, elementary, cancelled after %.1fs at rule %lld: %s, "
                    "stopped %.1f ms after the cancel, peak %ld MB\n",
                    inputs, seconds, static_cast<long long>(progress.DoneAtCancel()), report ? "built whole" : "no report",
                    Seconds(progress.CancelledAt()) * 1000.0,
                    mivo::bench::PeakMegabytes());
        mivo::SetReportHost(nullptr);
        return 0;
    }
    const long before = mivo::bench::PeakMegabytes();
    const auto start = Clock::now();
    auto report = mivo::BuildModelReport(&model, parts, font, mivo::TPen{});
    const double built = Seconds(start);
    const long peak = mivo::bench::PeakMegabytes();
    std::printf("Rule tables part of %d inputs (%d rules), elementary: built in %.3fs, peak %ld MB (%ld MB before, "
                "%.0f bytes a rule)\n",
                inputs, function->RuleCount(), built, peak, before,
                static_cast<double>(peak - before) * 1024.0 * 1024.0 / function->RuleCount());
    if (buildOnly) {
        const auto freeStart = Clock::now();
        report.reset();
        std::printf("  freed in %.3fs\n", Seconds(freeStart));
        mivo::SetReportHost(nullptr);
        return 0;
    }
    const auto formatStart = Clock::now();
    mivo::TTextFormatter formatter(*report, {0, 0}, {200, 60});
    formatter.Run();
    std::printf("  %d text pages in %.3fs, peak %ld MB\n", formatter.PageCount(), Seconds(formatStart),
                mivo::bench::PeakMegabytes());
    mivo::SetReportHost(nullptr);
}
