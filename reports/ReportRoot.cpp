/*
 * Builds the report root with its own header and footer groups flowing across pages, detaches any
 * formatter still attached when destroyed, and hands out table numbers in sequence.
 */
#include "reports/ReportRoot.h"

#include "model/RunTime.h"
#include "reports/Formatter.h"

namespace mivo {

TRptRoot::TRptRoot()
    : TRptVerticalGroup(nullptr),
      header_(std::make_unique<TRptHVGroup>(this)),
      footer_(std::make_unique<TRptHVGroup>(this)) {
    PageBreakMode = pbFlow;
}

TRptRoot::~TRptRoot() {
    if (formatter_) formatter_->ForgetReport();
}

std::int32_t TRptRoot::NextTableNumber() {
    std::int32_t number = tableCounter_;
    tableCounter_ = CheckedAdd(tableCounter_, std::int32_t{1});
    return number;
}

}  // namespace mivo
