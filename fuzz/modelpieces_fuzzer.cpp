// needs: model/MivoFile.h
// The pulled reading of a model text: the same bytes handed over whole and
// in pieces of sizes the fuzzer chooses must give the same model or the
// same error. A reader that loses or doubles bytes where a piece ends, or
// that reads a tag or a character split between pieces otherwise, differs.
//
// Input: one byte n, then n bytes of piece sizes (used in turn), then the
// model text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "model/MivoFile.h"
#include "model/MivoModel.h"
#include "model/Xml.h"

using namespace mivo;

namespace {

// The model's saved lines, or the error that reading gave.
std::string ReadThrough(std::string_view text, const std::string& sizes) {
    std::size_t at = 0, turn = 0;
    auto source = [&](char* buffer, std::size_t size) -> std::size_t {
        std::size_t piece = text.size() - at;
        if (!sizes.empty()) piece = std::min(piece, static_cast<std::size_t>(
                                                        static_cast<unsigned char>(sizes[turn++ % sizes.size()])) + 1);
        piece = std::min(piece, size);
        std::memcpy(buffer, text.data() + at, piece);
        at += piece;
        return piece;
    };
    TMivoModel model;
    try {
        LoadFromSource(model, source);
    } catch (const EAssertionFailed& e) {
        std::fprintf(stderr, "assertion failed on input: %s\n", e.Message().c_str());
        std::abort();
    } catch (const Exception& e) {
        return "error: " + e.Message();
    }
    std::vector<std::string> saved;
    SaveToStrings(model, saved);
    std::string all = "model:";
    for (const std::string& line : saved) all += line + '\n';
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    const std::size_t count = std::min<std::size_t>(fuzz::TakeByte(input) % 32, input.size());
    const std::string sizes(input.substr(0, count));
    input.remove_prefix(count);
    XmlHeader = std::string(XmlUtf8Header);
    const std::string whole = ReadThrough(input, "");
    const std::string pieces = ReadThrough(input, sizes);
    if (whole != pieces) {
        std::fprintf(stderr, "read whole:\n%s\nread in pieces:\n%s\n", whole.c_str(), pieces.c_str());
        std::abort();
    }
    return 0;
}
