/*
 * Routes every message box to one implementation chosen at call time. A per-thread one installed
 * by ThreadMessages comes first, then a process-wide one set by SetMessages or ScopedMessages,
 * then a built-in stderr printer. The two scoped classes save the pointer they replace and put it
 * back on destruction, so installs are meant to nest and end in reverse order. StderrMessages and
 * RecordingMessages take their captions from the fixed caption texts or from the remembered
 * application title.
 */
#include "platform/Messages.h"

#include <cstdio>

namespace morvell {

namespace {
StderrMessages g_stderrMessages;
Messages* g_messages = nullptr;
thread_local Messages* t_messages = nullptr;
std::string g_applicationTitle;
// The thread-local pointer is checked first so that a worker's boxes never reach the process-wide
// implementation; the stderr fallback means Msg() never dereferences null.
Messages* g_current() {
    if (t_messages) return t_messages;
    return g_messages ? g_messages : &g_stderrMessages;
}
} // namespace

Messages& Msg() { return *g_current(); }

void SetMessages(Messages* messages) { g_messages = messages; }

const std::string& ApplicationTitle() { return g_applicationTitle; }

void SetApplicationTitle(const std::string& title) { g_applicationTitle = title; }

std::string CaptionOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return kCaptionInformation;
    case MessageKind::Warning:
        return kCaptionWarning;
    case MessageKind::Error:
        return kCaptionError;
    case MessageKind::Question:
    case MessageKind::Plain:
        // Question and Plain boxes carry the application title, which stays empty until
        // SetApplicationTitle is called.
        return g_applicationTitle;
    }
    // Reached only for a value outside the enumerators, and gives an empty caption.
    return {};
}

std::string StderrMessages::FormatLine(const std::string& caption, const std::string& text) {
    std::string line = caption + ": ";
    // For example, caption "Errore!" with text "a\r\nb\rc" becomes "Errore!: a\nb\nc", because a
    // lone "\r" and "\r\n" each become a single "\n".
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // "\r\n" is one line break, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += '\n';
        } else {
            line += c;
        }
    }
    return line;
}

static void PrintLine(const std::string& caption, const std::string& text) {
    std::string line = StderrMessages::FormatLine(caption, text);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void StderrMessages::Information(const std::string& text) { PrintLine(kCaptionInformation, text); }
void StderrMessages::Warning(const std::string& text) { PrintLine(kCaptionWarning, text); }
void StderrMessages::Error(const std::string& text) { PrintLine(kCaptionError, text); }
bool StderrMessages::Question(const std::string& text) {
    PrintLine(g_applicationTitle, text);
    // The question is printed but no input is read; the answer fixed at construction is returned.
    return m_answer;
}
void StderrMessages::Plain(const std::string& text) { PrintLine(g_applicationTitle, text); }

bool RecordingMessages::Question(const std::string& text) {
    Add(MessageKind::Question, text);
    // Queued answers are used first, in the order they were queued; once the queue is empty every
    // question gets the default, which is true unless changed.
    if (m_answers.empty()) return m_defaultAnswer;
    bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

void RecordingMessages::Add(MessageKind kind, const std::string& text) {
    m_entries.push_back({kind, CaptionOf(kind), text});
}

std::vector<std::string> RecordingMessages::Texts() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries) out.push_back(e.text);
    return out;
}

// This swaps g_messages directly, just as SetMessages does; restoring m_previous brings back the
// right implementation only when scopes end in reverse order of creation.
ScopedMessages::ScopedMessages(Messages& messages) : m_previous(g_messages) { g_messages = &messages; }
ScopedMessages::~ScopedMessages() { g_messages = m_previous; }

ThreadMessages::ThreadMessages(Messages& messages) : m_previous(t_messages) { t_messages = &messages; }
ThreadMessages::~ThreadMessages() { t_messages = m_previous; }

} // namespace morvell
