// The model report and the rules report tell their progress while they
// build and stop when it is cancelled: the count starts at none, never
// falls, ends at the total and comes often enough for a cancel to be seen
// within a fraction of a second; a cancelled build returns no report and
// leaves the model's rules as they were; a build with a progress makes
// the same pages as one without.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "reports/BuildProgress.h"
#include "reports/MivoRpt.h"
#include "reports/tests/ChartFixture.h"
#include "reports/tests/ReportFixture.h"

namespace mivo {
namespace {

using namespace testing;

// Keeps every count it is told; cancelled once `cancelAt` steps are done.
class TRecordedProgress : public TBuildProgress {
public:
    explicit TRecordedProgress(std::int64_t cancelAt = -1) : cancelAt_(cancelAt) {}

    void Progress(std::int64_t done, std::int64_t total) override {
        EXPECT_FALSE(cancelled_) << "told of progress after the cancel";
        Done.push_back(done);
        Totals.push_back(total);
        if (cancelAt_ >= 0 && done >= cancelAt_) cancelled_ = true;
    }
    bool Cancelled() const override { return cancelled_; }

    std::vector<std::int64_t> Done;
    std::vector<std::int64_t> Totals;

private:
    std::int64_t cancelAt_;
    bool cancelled_ = false;
};

// A model whose top attribute has `inputs` two-valued inputs, "yes" when the
// first or the second is, every rule entered.
std::unique_ptr<TMivoModel> WideModel(int inputs, bool compact) {
    auto model = std::make_unique<TMivoModel>();
    TMivoAttribute* top = AddAttribute(model->Root(), "Overall", {"no", "yes"});
    for (int i = 1; i <= inputs; ++i) AddAttribute(top, "C" + std::to_string(i), {"no", "yes"});
    model->Settings.ComplexRules = compact;
    model->Settings.ShowNum = true;
    TMivoFunction* function = top->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, function->ArgValue(0, r) == 1 || function->ArgValue(1, r) == 1 ? 1 : 0);
        function->SetRuleEntered(r, true);
    }
    return model;
}

TValueSet EveryPart() {
    TValueSet parts;
    for (int part = rpModelDescription; part <= rpChart; ++part) parts.set(static_cast<std::size_t>(part));
    return parts;
}

TMivoAttribute* TopAttribute(TMivoModel& model) { return model.Root()->Inputs(0); }

// Every rule of every function: low and high value, entered.
std::vector<int> Rules(const TMivoModel& model) {
    std::vector<int> rules;
    for (const TMivoAttribute* attribute : model.Attributes()) {
        const TMivoFunction* function = attribute->Funct();
        if (function == nullptr) continue;
        for (int r = 0; r < function->RuleCount(); ++r) {
            rules.insert(rules.end(), {function->RuleLow(r), function->RuleHigh(r), function->RuleEntered(r) ? 1 : 0});
        }
    }
    return rules;
}

using TBuild = std::function<std::unique_ptr<TReport>(TMivoModel&, TBuildProgress*)>;

std::unique_ptr<TReport> ModelReport(TMivoModel& model, TBuildProgress* progress) {
    return BuildModelReport(&model, EveryPart(), ReportFont(), ReportPen(), progress);
}

std::unique_ptr<TReport> RulesReport(TMivoModel& model, TBuildProgress* progress) {
    TMivoAttribute* top = TopAttribute(model);
    return BuildFunctionRulesReport(&model, top->Funct(), top, ReportPen(), ReportFont(), progress);
}

struct TBuildCase {
    const char* Name;
    std::function<std::unique_ptr<TMivoModel>()> Model;
    TBuild Build;
};

std::vector<TBuildCase> BuildCases() {
    return {
        {"fixture model report", LoadFixtureModel, ModelReport},
        {"elementary model report", [] { return WideModel(12, false); }, ModelReport},
        {"compact model report", [] { return WideModel(12, true); }, ModelReport},
        {"elementary rules report", [] { return WideModel(12, false); }, RulesReport},
        {"compact rules report", [] { return WideModel(12, true); }, RulesReport},
    };
}

TEST(BuildProgress, CountsFromNoneToTheTotalNeverFallingOftenAndTheSamePages) {
    StubHost host;
    HostScope scope(&host);
    for (const TBuildCase& c : BuildCases()) {
        SCOPED_TRACE(c.Name);
        auto model = c.Model();
        auto plain = c.Build(*model, nullptr);
        ASSERT_NE(plain, nullptr);
        TRecordedProgress progress;
        auto counted = c.Build(*model, &progress);
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(AsText(*counted), AsText(*plain));

        ASSERT_GE(progress.Done.size(), 2u);
        const std::int64_t total = progress.Totals.front();
        EXPECT_GT(total, 0);
        EXPECT_TRUE(std::all_of(progress.Totals.begin(), progress.Totals.end(),
                                [total](std::int64_t t) { return t == total; }));
        EXPECT_EQ(progress.Done.front(), 0);
        EXPECT_EQ(progress.Done.back(), total);
        EXPECT_TRUE(std::is_sorted(progress.Done.begin(), progress.Done.end()));
        // Told at least every couple of thousand steps.
        for (std::size_t i = 1; i < progress.Done.size(); ++i) EXPECT_LE(progress.Done[i] - progress.Done[i - 1], 2048);
    }
}

TEST(BuildProgress, ACancelledBuildReturnsNoReportAndLeavesTheRulesAsTheyWere) {
    StubHost host;
    HostScope scope(&host);
    for (const TBuildCase& c : BuildCases()) {
        SCOPED_TRACE(c.Name);
        auto model = c.Model();
        TRecordedProgress whole;
        ASSERT_NE(c.Build(*model, &whole), nullptr);
        const std::int64_t total = whole.Totals.front();
        // Halfway, and before the first step.
        for (std::int64_t cancelAt : {total / 2, std::int64_t{0}}) {
            const std::vector<int> rules = Rules(*model);
            TRecordedProgress progress(cancelAt);
            EXPECT_EQ(c.Build(*model, &progress), nullptr);
            ASSERT_FALSE(progress.Done.empty());
            EXPECT_LT(progress.Done.back(), total);
            EXPECT_EQ(Rules(*model), rules);
            // The model builds its report again, as it was.
            EXPECT_NE(c.Build(*model, nullptr), nullptr);
        }
    }
}

}  // namespace
}  // namespace mivo
