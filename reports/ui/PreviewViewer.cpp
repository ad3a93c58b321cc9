#include "reports/ui/PreviewViewer.h"

#include "platform/ErrorDisplay.h"
#include "platform/QtBusyCursor.h"

namespace mivo {

void TPreviewViewer::ShowReport(std::unique_ptr<TReport> report) {
    if (!report) return;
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
            formatted = form_.FormatShowingProgress(std::move(report));
        }
        // Cancelled while it was formatted: nothing to show.
        if (formatted) prompts_.Exec(form_, "Preview");
    });
}

}  // namespace mivo
