// What the report benchmarks share: the process's processor time and peak
// resident size, attributes with scales of named values, and the main
// window as the report builders see it (one model window, no charts).
#pragma once

#include <sys/resource.h>

#include <memory>
#include <string>

#include "model/MivoAttribute.h"
#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "reports/Reports.h"

namespace mivo::bench {

// Processor time of the process so far (user and system), which a busy
// machine disturbs less than the wall time.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

// A new input of the parent with a scale of the first `values` of "poor",
// "fair", "good", "very good" and "excellent".
inline TMivoAttribute* AddAttribute(TMivoAttribute* parent, const std::string& name, int values) {
    static const char* names[] = {"poor", "fair", "good", "very good", "excellent"};
    auto scale = std::make_unique<TMivoDiscreteScale>();
    for (int v = 0; v < values; ++v) scale->AddValue(names[v]);
    scale->DefaultBounds();
    auto attribute = std::make_unique<TMivoAttribute>(name);
    attribute->SetScale(std::move(scale));
    return parent->AddInput(std::move(attribute));
}

// Gives the model's one top attribute "Overall" `inputs` two-valued inputs
// "Criterion 1".. and a function whose every rule is entered: the better
// value where input 1 or input 2 has it (three boxes in compact form).
inline TMivoFunction* AddEitherOfFirstTwoFunction(TMivoModel& model, int inputs) {
    TMivoAttribute* top = AddAttribute(model.Root(), "Overall", 2);
    for (int i = 1; i <= inputs; ++i) AddAttribute(top, "Criterion " + std::to_string(i), 2);
    TMivoFunction* function = top->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, function->ArgValue(0, r) == 1 || function->ArgValue(1, r) == 1 ? 1 : 0);
        function->SetRuleEntered(r, true);
    }
    return function;
}

class TBenchHost : public TReportHost {
public:
    explicit TBenchHost(std::string fileName) : fileName_(std::move(fileName)) {}
    bool HasActiveModelWindow() const override { return true; }
    std::string ActiveFileName() const override { return fileName_; }
    TChartPanel* ChartPanel(TChartId) const override { return nullptr; }

private:
    std::string fileName_;
};

}  // namespace mivo::bench
