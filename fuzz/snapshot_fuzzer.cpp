// needs: desktop/UndoHistory.h
// also: desktop/CompressedText.cpp desktop/UndoHistory.cpp
// links: libzstd
// Damaged undo snapshots: a snapshot of a model whose stored form has some
// bytes changed and its end cut must either give back the very model it
// was taken of (a change that decodes to the same text) or be refused with
// the snapshot's error. A restored model that differs is a finding.
//
// Input: one byte of cut length, one byte n, then n pairs (position, mask)
// of changes, then a model text (the small model below where the text is no
// model).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/UndoHistory.h"
#include "fuzz/FuzzInput.h"
#include "model/MivoFile.h"
#include "model/MivoModel.h"
#include "model/Xml.h"

using namespace mivo;

namespace {

constexpr const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<Mivo>
  <NAME>Flat</NAME>
  <OPTION>Studio</OPTION>
  <OPTION>Loft</OPTION>
  <ATTRIBUTE>
    <NAME>Flat</NAME>
    <SCALE><SCALEVALUE><NAME>poor</NAME></SCALEVALUE><SCALEVALUE><NAME>fine</NAME></SCALEVALUE></SCALE>
    <FUNCTION><LOW>0011</LOW></FUNCTION>
    <OPTION>0</OPTION><OPTION>1</OPTION>
    <ATTRIBUTE><NAME>Rent</NAME>
      <SCALE><SCALEVALUE><NAME>high</NAME></SCALEVALUE><SCALEVALUE><NAME>low</NAME></SCALEVALUE></SCALE>
      <OPTION>0</OPTION><OPTION>1</OPTION></ATTRIBUTE>
    <ATTRIBUTE><NAME>Area</NAME>
      <SCALE><SCALEVALUE><NAME>small</NAME></SCALEVALUE><SCALEVALUE><NAME>large</NAME></SCALEVALUE></SCALE>
      <OPTION>1</OPTION><OPTION>0</OPTION></ATTRIBUTE>
  </ATTRIBUTE>
</Mivo>
)";

std::string Saved(TMivoModel& model) {
    std::vector<std::string> lines;
    SaveToStrings(model, lines);
    std::string all;
    for (const std::string& line : lines) all += line + '\n';
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    const unsigned cut = fuzz::TakeByte(input);
    const unsigned changes = fuzz::TakeByte(input) % 8;
    std::vector<std::pair<unsigned, unsigned>> damage;
    for (unsigned i = 0; i < changes; ++i) {
        const unsigned at = fuzz::TakeByte(input) << 8 | fuzz::TakeByte(input);
        damage.emplace_back(at, fuzz::TakeByte(input));
    }
    XmlHeader = std::string(XmlUtf8Header);
    auto model = std::make_unique<TMivoModel>();
    try {
        LoadFromText(*model, input);
    } catch (const Exception&) {
        model = std::make_unique<TMivoModel>();
        LoadFromText(*model, kModel);
    }
    const TCompressedText snapshot = TakeModelSnapshot(*model);
    // Only a compressed text carries a checksum; a short one held as it is
    // cannot show a changed byte.
    if (!snapshot.Compressed()) return 0;
    std::string stored = snapshot.Stored();
    for (const auto& [at, mask] : damage) stored[at % stored.size()] = static_cast<char>(stored[at % stored.size()] ^ mask);
    stored.resize(stored.size() - std::min<std::size_t>(cut % 16, stored.size()));
    const std::string original = Saved(*model);
    try {
        std::unique_ptr<TMivoModel> restored =
            ReadModelSnapshot(TCompressedText::FromStored(stored, snapshot.TextSize(), true));
        if (Saved(*restored) != original) {
            std::fprintf(stderr, "a damaged snapshot gave another model:\n%s\n", Saved(*restored).c_str());
            std::abort();
        }
    } catch (const EAssertionFailed& e) {
        std::fprintf(stderr, "assertion failed on input: %s\n", e.Message().c_str());
        std::abort();
    } catch (const Exception& e) {
        if (e.Message().rfind("The model cannot be restored from its undo state: ", 0) != 0) {
            std::fprintf(stderr, "unexpected error: %s\n", e.Message().c_str());
            std::abort();
        }
    }
    return 0;
}
