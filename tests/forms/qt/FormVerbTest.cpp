// ovktool form: the JSON contract for each method, the fields it fills in first, and its usage
// errors. Nothing is sent.
#include "forms/FormFixtures.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FormTemplates.h"
#include "ovkbuild/Templates.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using morvell::TOggettiHel;
using morvell::test::RunProgram;
using morvell::test::RunResult;
using morvell::test::TempDir;
using Json = nlohmann::json;

// Both helpers only forward to the shared fixtures, so the tags written into the page text and the
// references handed to --submit come from the same FormTag and FormRef pair.
std::string Ref(TOggettiHel kind, std::int32_t index) { return morvell::test::FormRef(kind, index); }
std::string Tag(TOggettiHel kind, std::int32_t index) { return morvell::test::FormTag(kind, index); }

// Builds, in its own temporary directory, a one-page book with four forms followed by a reset
// button; get, post, mail and file hold the reference of each form's submit button, and reset
// holds the reset button's.
struct Book {
    TempDir dir;
    std::string path;
    std::string get, post, mail, file, reset;

    Book() {
        ovkbuild::Builder b;
        std::string text = "<Z S0 >";
        // The first number of each pair is the form kind given to AddFormStart and the second is
        // its target. The expected requests read kinds 1, 2, 4 and 5 back as get, post, mail and
        // file, with the mail target becoming to and the file target becoming url.
        const std::pair<int, const char*> forms[] = {{1, "http://127.0.0.1:8765/find"},
                                                     {2, "http://127.0.0.1:8765/post"},
                                                     {4, "reader@example.org\r\nBcc: x@y"},
                                                     {5, "Save the form"}};
        // This is indexed in step with forms, so the button made on pass i is stored in the field
        // for form i.
        std::string* buttons[] = {&get, &post, &mail, &file};
        for (int i = 0; i < 4; ++i) {
            text += Tag(TOggettiHel::inizioForm, ovkbuild::AddFormStart(b, forms[i].first, forms[i].second));
            ovkbuild::FormElementFields q;
            q.name = "q";
            text += Tag(TOggettiHel::inputStat, ovkbuild::AddFormElement(b, q));
            // Every form gets the same two fields: the text field q and a subKind 7 element named
            // pick with value yes, which only appears in a request when --check pick=yes is given.
            ovkbuild::FormElementFields box;
            box.subKind = 7;
            box.name = "pick";
            box.value = "yes";
            text += Tag(TOggettiHel::inputStat, ovkbuild::AddFormElement(b, box));
            // Only the post form's button, made on pass 1, gets a name, so only the post body ends
            // with go=Go; the unnamed buttons add no pair.
            const auto button = ovkbuild::AddFormButton(b, 1, i == 1 ? "go" : "", "Go");
            *buttons[i] = Ref(TOggettiHel::bottoneCGI, button);
            text += Tag(TOggettiHel::bottoneCGI, button) + "<Z S0 >";
        }
        // The reset button is kind 3 and sits after all four forms; submitting it prints all five
        // keys as null.
        const auto r = ovkbuild::AddFormButton(b, 3, "", "Reset");
        reset = Ref(TOggettiHel::bottoneCGI, r);
        text += Tag(TOggettiHel::bottoneCGI, r);
        ovkbuild::AddPage(b, "Forms", text);
        // The file name reaches the output: the mail subject quotes forms.ovk and the file body
        // quotes the whole path.
        path = (dir / "forms.ovk").string();
        b.Write(path);
    }
    // Every run is ovktool form <book> 0 followed by the case's own arguments, with the book's
    // directory as the working directory.
    RunResult Run(std::vector<std::string> extra) {
        std::vector<std::string> args = {"form", path, "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram("ovktool", args, dir);
    }
};

// For get, a space becomes %20 and & becomes %26, and a & follows the last pair. Post and mail
// bodies are CR LF separated pairs with lowercase hex escapes, so = in a value becomes %3d. The CR
// LF inside the mail target is missing from to, and an unchecked box adds nothing.
TEST(OvktoolForm, PrintsTheRequestOfEachMethod) {
    Book book;
    const struct {
        std::vector<std::string> args;
        Json want;
    } cases[] = {
        {{"--set", "q=a b&c", "--submit", book.get},
         {{"method", "get"},
          {"url", "http://127.0.0.1:8765/find?q=a%20b%26c&"},
          {"body", nullptr},
          {"to", nullptr},
          {"subject", nullptr}}},
        {{"--set", "q=\xC3\xA8", "--check", "pick=yes", "--submit", book.post},
         {{"method", "post"},
          {"url", "http://127.0.0.1:8765/post"},
          {"body", "q=%e8\r\npick=yes\r\ngo=Go\r\n"},
          {"to", nullptr},
          {"subject", nullptr}}},
        {{"--set", "q=x=y", "--submit", book.mail},
         {{"method", "mail"},
          {"url", nullptr},
          {"body", "q=x%3dy\r\n"},
          {"to", "reader@example.orgBcc: x@y"},
          {"subject", "Email from: (forms.ovk)"}}},
        {{"--submit", book.file},
         {{"method", "file"},
          {"url", "Save the form"},
          {"body", "Form from: (" + book.path + ")\r\n--\xC2\xA7\xC2\xA7--\r\nq=\r\n\r\n"},
          {"to", nullptr},
          {"subject", nullptr}}},
        {{"--submit", book.reset},
         {{"method", nullptr}, {"url", nullptr}, {"body", nullptr}, {"to", nullptr}, {"subject", nullptr}}},
    };
    for (const auto& c : cases) {
        const RunResult r = book.Run(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The parsed objects are compared whole, so every key must be present, unused ones as
        // null, and no extra key may appear.
        EXPECT_EQ(Json::parse(r.out), c.want) << r.out;
    }
}

// Arguments that cannot make a request exit with 2: no arguments, --set without --submit, a
// --submit value that is no reference, an unknown field, or a box value other than its own. A
// reference to an input instead of a button, or to button index 99, exits with 1. Stdout is empty
// for every case.
TEST(OvktoolForm, UsageErrors) {
    Book book;
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--set", "q=1"}, 2},
        {{"--submit", "button"}, 2},
        {{"--set", "nothing=1", "--submit", book.get}, 2},
        {{"--check", "pick=no", "--submit", book.get}, 2},
        {{"--submit", Ref(TOggettiHel::inputStat, 0)}, 1},
        {{"--submit", Ref(TOggettiHel::bottoneCGI, 99)}, 1},
    };
    for (const auto& c : cases) {
        const RunResult r = book.Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The book was built with a single AddPage call, so page 7 gives exit code 1.
    EXPECT_EQ(RunProgram("ovktool", {"form", book.path, "7", "--submit", book.get}, book.dir).exitCode, 1);
}

} // namespace
