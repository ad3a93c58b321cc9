#include "reports/ui/PreviewViewer.h"

#include "platform/ErrorDisplay.h"
#include "platform/QtBusyCursor.h"

namespace mivo {

void TPreviewViewer::ShowReport(std::unique_ptr<TReport> report) {
    if (!report) return;
    BuildAndShowReport([&report](TBuildProgress&) { return std::move(report); });
}

void TPreviewViewer::BuildAndShowReport(const TReportBuild& build) {
    Guarded([&] {
        TPrintPreview& preview = form_.Preview();
        // Another report is being formatted or printed in this preview:
        // its pages stay untouched.
        if (preview.Busy()) throw EPreviewBusy();
        preview.Clear();
        TGuardedOnExit clear([&preview] { preview.Clear(); });
        bool formatted = false;
        {
            TBusyCursor busy;
            formatted = form_.BuildShowingProgress(build);
        }
        // Nothing built, or cancelled while it was built or formatted:
        // nothing to show.
        if (formatted) prompts_.Exec(form_, "Preview");
    });
}

}  // namespace mivo
