/*
 * Answers prompts from a test script: each Expect call appends a step of one kind to a queue, and
 * each prompt override goes through Take, which logs the request, checks that the front step has
 * the same kind, and pops it. A mismatch or an empty queue is added to the failures and thrown, so
 * the override never runs its answer. Open and save overrides add their full request to the record
 * Take just logged.
 */
#include "platform/ScriptedPrompts.h"

#include <utility>

namespace mivo {
namespace {

const char* KindName(TPromptKind kind) {
    switch (kind) {
        case TPromptKind::Message: return "message box";
        case TPromptKind::OpenFile: return "open dialog";
        case TPromptKind::SaveFile: return "save dialog";
        case TPromptKind::Print: return "print dialog";
        case TPromptKind::Font: return "font dialog";
        case TPromptKind::Colour: return "colour dialog";
        case TPromptKind::PageSetup: return "page-setup dialog";
        case TPromptKind::Exec: return "modal dialog";
    }
    // Reached only for a value outside the listed enumerators.
    return "request";
}

}  // namespace

void TScriptedPrompts::ExpectMessage(TMsgAnswer answer) {
    // emplace_back returns the new step, so its answer is set in place.
    steps_.emplace_back(TPromptKind::Message).Answer = answer;
}

void TScriptedPrompts::ExpectOpenFile(std::optional<TFileAnswer> answer) {
    steps_.emplace_back(TPromptKind::OpenFile).File = std::move(answer);
}

void TScriptedPrompts::ExpectSaveFile(std::optional<TFileAnswer> answer) {
    steps_.emplace_back(TPromptKind::SaveFile).File = std::move(answer);
}

void TScriptedPrompts::ExpectPrint(std::function<bool(TPrintRequest&)> handler) {
    steps_.emplace_back(TPromptKind::Print).OnPrint = std::move(handler);
}

void TScriptedPrompts::ExpectFont(std::optional<TCanvasFont> answer) {
    steps_.emplace_back(TPromptKind::Font).FontAnswer = std::move(answer);
}

void TScriptedPrompts::ExpectColour(std::optional<TColor> answer) {
    steps_.emplace_back(TPromptKind::Colour).ColourAnswer = answer;
}

void TScriptedPrompts::ExpectPageSetup(std::function<bool(TPageSetupRequest&)> handler) {
    steps_.emplace_back(TPromptKind::PageSetup).OnPageSetup = std::move(handler);
}

void TScriptedPrompts::ExpectExec(std::function<int(QDialog&)> handler) {
    steps_.emplace_back(TPromptKind::Exec).OnExec = std::move(handler);
}

std::vector<std::string> TScriptedPrompts::Messages() const {
    std::vector<std::string> texts;
    for (const auto& record : log_)
        if (record.Kind == TPromptKind::Message) texts.push_back(record.Text);
    return texts;
}

// Script steps still pending are kept; only the log and failures go.
void TScriptedPrompts::ClearLog() {
    log_.clear();
    failures_.clear();
}

TScriptedPrompts::Step TScriptedPrompts::Take(TPromptKind kind, const std::string& text, TMsgKind msgKind,
                                              TMsgButtons buttons) {
    // Logged before the check, so an unexpected request still shows in Log.
    log_.push_back({kind, text, msgKind, buttons, std::nullopt});
    if (steps_.empty() || steps_.front().Kind != kind) {
        std::string failure = std::string("Unexpected ") + KindName(kind) + ": \"" + text + "\"";
        // E.g. an unexpected font dialog for "Arial" while a message box is next gives: Unexpected
        // font dialog: "Arial" (the script expects a message box).
        if (!steps_.empty()) failure += std::string(" (the script expects a ") + KindName(steps_.front().Kind) + ")";
        failures_.push_back(failure);
        throw EUnexpectedPrompt(failure);
    }
    // Moved out before pop_front destroys the front element.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    return step;
}

TMsgAnswer TScriptedPrompts::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    return Take(TPromptKind::Message, text, kind, buttons).Answer;
}

std::optional<TFileAnswer> TScriptedPrompts::OpenFile(const TFileRequest& request) {
    Step step = Take(TPromptKind::OpenFile, request.Title);
    // back() is the record Take pushed; on a mismatch Take has thrown, so that record keeps no
    // request.
    log_.back().File = request;
    return step.File;
}

std::optional<TFileAnswer> TScriptedPrompts::SaveFile(const TFileRequest& request) {
    Step step = Take(TPromptKind::SaveFile, request.Title);
    log_.back().File = request;
    return step.File;
}

bool TScriptedPrompts::Print(TPrintRequest& request) {
    auto step = Take(TPromptKind::Print, "");
    // A step without a handler answers false and leaves the request untouched.
    return step.OnPrint ? step.OnPrint(request) : false;
}

bool TScriptedPrompts::Font(TCanvasFont& font) {
    auto step = Take(TPromptKind::Font, font.Name);
    // A nullopt answer leaves the font as it was.
    if (!step.FontAnswer) return false;
    font = *step.FontAnswer;
    return true;
}

bool TScriptedPrompts::Colour(TColor& colour) {
    auto step = Take(TPromptKind::Colour, "");
    if (!step.ColourAnswer) return false;
    colour = *step.ColourAnswer;
    return true;
}

bool TScriptedPrompts::PageSetup(TPageSetupRequest& request) {
    auto step = Take(TPromptKind::PageSetup, "");
    return step.OnPageSetup ? step.OnPageSetup(request) : false;
}

int TScriptedPrompts::Exec(QDialog& dialog, const std::string& name) {
    auto step = Take(TPromptKind::Exec, name);
    // Without a handler the dialog is not touched and 2 is returned.
    return step.OnExec ? step.OnExec(dialog) : 2;
}

}  // namespace mivo
