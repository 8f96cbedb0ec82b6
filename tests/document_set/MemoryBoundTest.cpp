// What opening an ebook may cost in memory. A file's counts and block lengths are untrusted:
// whatever they say, an open keeps at most TOVKset::LoadBudget(file size) for its objects,
// and a file that asks for more fails before the memory is taken. Each open runs in a child
// process, whose peak resident memory is its own, so what other tests took hides nothing.

#include "DocumentFixtures.h"

#include "document/TOVKset.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvell::test {
namespace {

using ovkbuild::Builder;
using K = TOggettiHel;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and quarantine are no measure of what the reader takes.
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

struct OpenCost {
    bool opened = false;
    std::int64_t peakGrowth = 0; // bytes
};

std::int64_t PeakRssBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

OpenCost CostOfOpening(const std::string& path) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        RecordingMessages messages;
        ScopedMessages scope(messages);
        OpenCost cost;
        const std::int64_t before = PeakRssBytes();
        {
            TOVKset doc;
            cost.opened = doc.SetOVKFileName(path);
            cost.peakGrowth = PeakRssBytes() - before;
        }
        const bool sent = ::write(channel[1], &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    OpenCost cost;
    const bool received = ::read(channel[0], &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return cost;
}

// A section of one-byte records filling a 1 MB file: one object per byte of the file.
Builder OneByteRecords() {
    Builder b;
    b.AddData(std::string(1 << 20, '\x01'));
    b.Break().sections[static_cast<int>(K::keyword)] = {0, 1, 1 << 20};
    return b;
}

// Three thousand pages whose records all name the same 1 MB text.
Builder PagesSharingOneText() {
    Builder b;
    ovkbuild::AddPage(b, "Testo", "<Z S0 >" + std::string(1 << 20, 'a'));
    for (int i = 0; i < 3000; ++i) b.AddRecord(K::testoHtml, b.RecordAt(K::testoHtml, 0));
    return b;
}

// A real ebook of many small records: keywords and pages with a few KB of text each.
Builder ManySmallRecords() {
    Builder b;
    for (int i = 0; i < 2000; ++i)
        ovkbuild::AddPage(b, "Pagina " + std::to_string(i), "<Z S0 >" + std::string(3000, 'p'));
    b.SetRecordSize(K::keyword, 80);
    for (int i = 0; i < 40000; ++i) ovkbuild::AddKeyword(b, "parola" + std::to_string(i));
    return b;
}

TEST(MemoryBound, NoFileMakesTheOpenKeepMoreThanItsBudget) {
    TempHome home;
    struct Case {
        const char* what;
        Builder (*make)();
        bool opens;
    } cases[] = {
        {"one-byte records filling the file", OneByteRecords, false},
        {"pages sharing one long text", PagesSharingOneText, false},
        {"many small records", ManySmallRecords, true},
    };
    for (const Case& c : cases) {
        const std::string path = (home.Path() / "book.ovk").string();
        c.make().Write(path);
        const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path));
        const OpenCost cost = CostOfOpening(path);
        EXPECT_EQ(cost.opened, c.opens) << c.what;
        if (!kMeasuresMemory) continue;
        ::testing::Test::RecordProperty(c.what, std::to_string(cost.peakGrowth >> 10) + " KiB peak growth, file " +
                                                    std::to_string(fileSize >> 10) + " KiB");
        // The budget, plus the read buffers of the open and the allocator's own slack.
        const std::int64_t allowed = TOVKset::LoadBudget(fileSize) + (8 << 20);
        EXPECT_LE(cost.peakGrowth, allowed)
            << c.what << ": " << cost.peakGrowth / (1 << 20) << " MiB for a file of " << fileSize << " bytes";
    }
}

} // namespace
} // namespace morvell::test
