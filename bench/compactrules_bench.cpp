// Compact rules for the function report: one search per output value over
// tables of about the model window's largest size (1000 rules), and over
// the largest table a model holds: 20 two-valued inputs (2^20 rules),
// "yes" when input 1 or input 2 is, whose three boxes a search that grows
// box by box never finishes (with "hard": tables of that size with
// hundreds of thousands of boxes).
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "model/CompactRules.h"
#include "model/MivoAttribute.h"
#include "model/MivoFunction.h"
#include "model/MivoScale.h"
#include "model/MivoSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::unique_ptr<mivo::TMivoDiscreteScale> MakeScale(int size) {
    auto scale = std::make_unique<mivo::TMivoDiscreteScale>();
    for (int v = 0; v < size; ++v) scale->AddValue("v" + std::to_string(v));
    scale->DefaultBounds();
    return scale;
}

// A monotone table: the result grows with the sum of the input values; with
// `wide` every third rule gets an interval of two values.
void Run(int inputs, int size, int outputs, bool wide) {
    mivo::TMivoAttribute top("top");
    top.SetScale(MakeScale(outputs));
    for (int k = 0; k < inputs; ++k) {
        auto input = std::make_unique<mivo::TMivoAttribute>("in" + std::to_string(k));
        input->SetScale(MakeScale(size));
        top.AddInput(std::move(input));
    }
    mivo::TMivoFunction* f = top.CreateFunction();
    const int max_sum = inputs * (size - 1);
    for (int r = 0; r < f->RuleCount(); ++r) {
        int sum = 0;
        for (int k = 0; k < inputs; ++k) sum += f->ArgValue(k, r);
        const int value = sum * (outputs - 1) / max_sum;
        f->SetRuleValue(r, value);
        if (wide && r % 3 == 0 && value + 1 < outputs) f->SetRuleHigh(r, value + 1);
        f->SetRuleEntered(r, true);
    }
    const mivo::TMivoSettings settings;
    const auto start = Clock::now();
    std::size_t boxes = 0;
    for (int v = 0; v < outputs; ++v) boxes += mivo::CompactRules(*f, v, settings).size();
    std::printf("%d inputs x %2d values (%5d rules), %d outputs%s: %6zu boxes in %.3fs\n", inputs, size,
                f->RuleCount(), outputs, wide ? ", intervals" : "          ", boxes, Seconds(start));
}

// 20 two-valued inputs, "yes" (1) or "no" (0) as `value` says for each
// rule's inputs.
template <class TValue>
void RunTwentyInputs(const char* what, TValue&& value) {
    mivo::TMivoAttribute top("top");
    top.SetScale(MakeScale(2));
    for (int k = 0; k < 20; ++k) {
        auto input = std::make_unique<mivo::TMivoAttribute>("in" + std::to_string(k));
        input->SetScale(MakeScale(2));
        top.AddInput(std::move(input));
    }
    mivo::TMivoFunction* f = top.CreateFunction();
    for (int r = 0; r < f->RuleCount(); ++r) {
        f->SetRuleValue(r, value(*f, r));
        f->SetRuleEntered(r, true);
    }
    const mivo::TMivoSettings settings;
    for (int v = 0; v < 2; ++v) {
        const auto start = Clock::now();
        const std::size_t boxes = mivo::CompactRules(*f, v, settings).size();
        std::printf("20 inputs x  2 values (%d rules), %s, value %d: %zu boxes in %.3fs\n", f->RuleCount(), what, v,
                    boxes, Seconds(start));
    }
}

int InputsYes(const mivo::TMivoFunction& f, int r) {
    int yes = 0;
    for (int k = 0; k < f.ArgCount(); ++k) yes += f.ArgValue(k, r);
    return yes;
}

}  // namespace

// With "hard", also tables of 20 inputs with hundreds of thousands of
// boxes: random values, and "yes" when at least 10 inputs are.
int main(int argc, char** argv) {
    RunTwentyInputs("yes when input 1 or 2 is",
                    [](const mivo::TMivoFunction& f, int r) { return f.ArgValue(0, r) == 1 || f.ArgValue(1, r) == 1; });
    if (argc > 1 && std::string(argv[1]) == "hard") {
        std::mt19937 random(5);
        RunTwentyInputs("random", [&](const mivo::TMivoFunction&, int) { return static_cast<int>(random() % 2); });
        RunTwentyInputs("yes when 10 are", [](const mivo::TMivoFunction& f, int r) { return InputsYes(f, r) >= 10; });
    }
    for (bool wide : {false, true}) {
        Run(3, 10, 5, wide);
        Run(4, 6, 5, wide);
        Run(5, 4, 4, wide);
        Run(6, 3, 3, wide);
        Run(10, 2, 3, wide);
    }
}
