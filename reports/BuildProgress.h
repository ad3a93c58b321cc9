// What a report builder tells the one who asked for a report while it
// builds the report's element tree, and how it learns that the report is
// no longer wanted. The builders (MivoRpt.h) count their steps (rows,
// attributes, rules) against a total fixed before they begin; a user
// interface shows the count and sets the request to stop.
#pragma once

#include <cstdint>

namespace mivo {

class TBuildProgress {
public:
    virtual ~TBuildProgress() = default;

    // `done` of `total` steps are built. Within one build the total stays
    // the same and `done` never falls and never exceeds it; the first call
    // comes before the first step, the last one after the last step.
    virtual void Progress(std::int64_t done, std::int64_t total) = 0;

    // True once the build is to stop. The builder asks after every call of
    // Progress; a stopped build frees what it built and returns no report.
    virtual bool Cancelled() const = 0;
};

}  // namespace mivo
