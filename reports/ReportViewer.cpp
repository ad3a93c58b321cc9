#include "reports/ReportViewer.h"

#include <cstdint>

#include "reports/Report.h"

namespace mivo {

namespace {

// A build nobody watches: it runs to its end.
class TUnseenProgress final : public TBuildProgress {
public:
    void Progress(std::int64_t, std::int64_t) override {}
    bool Cancelled() const override { return false; }
};

}  // namespace

void TReportViewer::BuildAndShowReport(const TReportBuild& build) {
    TUnseenProgress progress;
    ShowReport(build(progress));
}

}  // namespace mivo
