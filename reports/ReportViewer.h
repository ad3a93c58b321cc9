// The report service that dialogs and windows use to show a report: the
// report font chosen in the main window, the pen of the preview window's
// drawing surface, and a modal showing of a report (the preview takes it
// over, formats it, shows it and is cleared again), built beforehand or
// built by the service with its progress shown. The desktop implements it
// over its preview window; tests give one that keeps the report.
#pragma once

#include <functional>
#include <memory>

#include "reports/BuildProgress.h"
#include "reports/Graphics.h"

namespace mivo {

class TReport;

class TReportViewer {
public:
    virtual ~TReportViewer() = default;
    virtual TFont ReportFont() const = 0;
    virtual TPen PreviewPen() const = 0;
    // Shows the report modally; a null report shows nothing.
    virtual void ShowReport(std::unique_ptr<TReport> report) = 0;

    // Builds a report with one of the builders of MivoRpt.h, handing it the
    // progress to tell, and shows it as ShowReport does. A build that is
    // cancelled returns null and shows nothing. Here the build runs to its
    // end unseen; the preview window shows its progress and a Cancel.
    using TReportBuild = std::function<std::unique_ptr<TReport>(TBuildProgress&)>;
    virtual void BuildAndShowReport(const TReportBuild& build);
};

}  // namespace mivo
