// Forms of real pages, written in the test: which elements a button sends, how each method
// encodes them, and what reset and clear bring back.
#include "device/Measurer.h"
#include "document/TOVKset.h"
#include "forms/FormFixtures.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FormTemplates.h"
#include "ovkbuild/Templates.h"
#include "visual/FormEncoder.h"
#include "support/TestSupport.h"
#include "visual/FormModel.h"
#include "visual/HeadlessPage.h"

#include <gtest/gtest.h>

namespace morvell {
namespace {

using ovkbuild::Builder;
using ovkbuild::FormElementFields;
using Method = FormRequest::Method;

// Each helper gives the embed tag of one kind of form object. Button(3), for instance, is "<$",
// then the eight hex digits of bottoneCGI shifted into the top byte with 3 below it, then ">".
std::string Tag(TOggettiHel kind, std::int32_t index) { return test::FormTag(kind, index); }
std::string Start(std::int32_t i) { return Tag(TOggettiHel::inizioForm, i); }
std::string Input(std::int32_t i) { return Tag(TOggettiHel::inputStat, i); }
std::string Button(std::int32_t i) { return Tag(TOggettiHel::bottoneCGI, i); }

using test::Element;

// An ebook with one page holding `text`, opened and shown without windows.
struct Page {
    // Members are destroyed in reverse order, so declaring dir first means the book file outlives
    // the document, view and form built on it.
    test::TempDir dir;
    std::unique_ptr<TOVKset> document;
    FixedMetrics metrics;
    std::unique_ptr<HeadlessPage> view;
    // The form is built from the shown body's objects in text order, and both Copy and Click go
    // through it.
    std::unique_ptr<FormState> form;

    // The order is needed: the page is added and the file written before the document opens it,
    // and the view exists before the form reads its paragraphs. A failed ASSERT returns from Open
    // at once and leaves the later members null.
    void Open(Builder& b, const std::string& text) {
        ovkbuild::AddPage(b, "Form", "<Z S0 >" + text);
        b.Write(dir / "book.ovk");
        document = std::make_unique<TOVKset>();
        ASSERT_TRUE(document->SetOVKFileName((dir / "book.ovk").string()));
        view = std::make_unique<HeadlessPage>(*document, metrics, 600, 400);
        ASSERT_TRUE(view->Show(*document->Object(TOggettiHel::testoHtml, 0)));
        form = std::make_unique<FormState>(ObjectsInTextOrder(view->Body().Paragraphs()));
    }
    // The page's copy of a document object.
    TOVKoggetto& Copy(TOggettiHel kind, std::int32_t index) const {
        // The search is by kind and index. On a miss it records the failure and returns the first
        // object, only so that the caller still has a reference.
        for (TOVKoggetto* o : form->Objects())
            if (o->Kind() == kind && o->Index() == index) return *o;
        ADD_FAILURE() << "no object " << static_cast<int>(kind) << ":" << index << " on the page";
        return *form->Objects().front();
    }
    FormRequest Click(std::int32_t button) {
        return form->Click(Copy(TOggettiHel::bottoneCGI, button), document->OVKFileName());
    }
};

TEST(FormEncoding, UrlEncodingKeepsOnlyItsSafeSetAndWritesEveryOtherByteInLowerCaseHex) {
    EXPECT_EQ(FormUrlEncode("aZ09!$'()*-.@_"), "aZ09!$'()*-.@_");
    // Worked example: space becomes %20, & becomes %26, = becomes %3d, + becomes %2b, / becomes
    // %2f, ~ becomes %7e and byte 0xE9 becomes %e9.
    EXPECT_EQ(FormUrlEncode("a b&c=d+e/~\xE9"), "a%20b%26c%3dd%2be%2f%7e%e9");
    std::string every;
    for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
    const std::string encoded = FormUrlEncode(every);
    // Decoding gives back every byte, and nothing outside the safe set and "%" is left.
    std::string decoded;
    // Each % is followed by exactly two hex digits, which the loop turns back into one byte before
    // skipping them.
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            decoded.push_back(static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16)));
            EXPECT_EQ(encoded.substr(i + 1, 2), FormUrlEncode(std::string(1, decoded.back())).substr(1));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    EXPECT_EQ(decoded, every);
    EXPECT_EQ(encoded.find_first_of("ABCDEF", encoded.find('%')), encoded.find_first_of("ABCDEF"));
    // Mail escaping is narrower: CR, LF, & and = are escaped, while space and % are kept as they
    // are.
    EXPECT_EQ(FormMailEscape("a\r\nb&c=d %"), "a%0d%0ab%26c%3dd %");
}

TEST(FormEncoding, EachMethodWritesEachKindOfElementItsOwnWay) {
    // The Checked field with an empty value appears in the output of no method.
    const std::vector<FormField> fields = {
        {FormFieldKind::Hidden, "h", "x y"},      {FormFieldKind::Checked, "c", "on"},
        {FormFieldKind::Checked, "off", ""},      {FormFieldKind::Other, "t", "a&b\r\n"},
        {FormFieldKind::Button, "go", "Send it"},
    };
    // Method 1 puts & after each pair except the button's, which comes last. Method 2 url-encodes
    // and ends every pair with CR LF. Method 4 leaves hidden and checked values raw with %0d after
    // them, mail-escapes the others, and ends those and the button with CR LF. Method 5 writes
    // everything raw with CR LF. Methods 3 and 0 write nothing.
    const struct {
        int method;
        std::string data;
    } cases[] = {
        {1, "h=x%20y&c=on&t=a%26b%0d%0a&go=Send%20it"},
        {2, "h=x%20y\r\nc=on\r\nt=a%26b%0d%0a\r\ngo=Send%20it\r\n"},
        {4, "h=x y%0dc=on%0dt=a%26b%0d%0a\r\ngo=Send it\r\n"},
        {5, "h=x y\r\nc=on\r\nt=a&b\r\n\r\ngo=Send it\r\n"},
        {3, ""},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeFormData(c.method, fields), c.data) << "method " << c.method;
    // An unnamed button adds nothing.
    EXPECT_EQ(EncodeFormData(1, {{FormFieldKind::Other, "q", "1"}, {FormFieldKind::Button, "", "Go"}}),
              "q=1&");
}

TEST(FormEncoding, RequestsByMethod) {
    // GET appends the data to the address after a ?.
    const FormRequest get = BuildFormRequest(1, "http://h/s", "q=1&", "/books/b.ovk");
    EXPECT_EQ(get.method, Method::Get);
    EXPECT_EQ(get.url, "http://h/s?q=1&");

    // POST keeps the address and turns the lone line feed in the data into CR LF.
    const FormRequest post = BuildFormRequest(2, "http://h/p", "a=1\r\nb\n=2\r\n", "/books/b.ovk");
    EXPECT_EQ(post.method, Method::Post);
    EXPECT_EQ(post.url, "http://h/p");
    EXPECT_EQ(post.body, "a=1\r\nb\r\n=2\r\n");

    // Mail takes the action as the recipient, and the subject quotes only the file's name, not its
    // directory.
    const FormRequest mail = BuildFormRequest(4, "me@example.org", "a=1\r\n", "/books/b.ovk");
    EXPECT_EQ(mail.method, Method::Mail);
    EXPECT_EQ(mail.to, "me@example.org");
    EXPECT_EQ(mail.subject, "Email from: (b.ovk)");
    EXPECT_EQ(mail.body, "a=1\r\n");

    // File keeps the action in url. The body starts with a line quoting the full path, then a
    // separator line, then the data and one more CR LF.
    const FormRequest file = BuildFormRequest(5, "Save the form", "a=1\r\n", "/books/b.ovk");
    EXPECT_EQ(file.method, Method::File);
    EXPECT_EQ(file.url, "Save the form");
    EXPECT_EQ(file.body, "Form from: (/books/b.ovk)\r\n--\xA7\xA7--\r\na=1\r\n\r\n");

    EXPECT_EQ(BuildFormRequest(3, "http://h", "a=1&", "b.ovk").method, Method::None);
    EXPECT_EQ(BuildFormRequest(9, "http://h", "a=1&", "b.ovk").method, Method::None);
    // Without an action the data itself is opened.
    const FormRequest bare = BuildFormRequest(2, "", "mailto:x@y", "b.ovk");
    // Here even method 2 becomes a GET, while method 3 still builds nothing.
    EXPECT_EQ(bare.method, Method::Get);
    EXPECT_EQ(bare.url, "mailto:x@y");
    EXPECT_EQ(BuildFormRequest(3, "", "mailto:x@y", "b.ovk").method, Method::None);
}

TEST(FormEncoding, HostileActionsAndAddresses) {
    // A 10 KB action: the address and its "?" are cut to 255 characters, the data still follows.
    const FormRequest longGet = BuildFormRequest(1, "http://h/" + std::string(10240, 'x'), "q=1&", "b.ovk");
    // kMaxGetPrefix counts the address with its ?, so the 4 data bytes make the url kMaxGetPrefix
    // + 4 long and start right at kMaxGetPrefix.
    EXPECT_EQ(longGet.url.size(), kMaxGetPrefix + 4);
    EXPECT_EQ(longGet.url.substr(kMaxGetPrefix), "q=1&");

    // The file and javascript schemes are refused in any case, as are a bare path and the empty
    // string. The accepted list below takes http, HTTPS and mailto, so the case of the scheme does
    // not matter.
    for (const char* address :
         {"file:///etc/passwd?", "javascript:alert(1)?", "/usr/bin/xterm?", "FILE:x", ""})
        EXPECT_FALSE(OpenableFormAddress(address)) << address;
    for (const char* address : {"http://127.0.0.1:8765/f?", "HTTPS://h", "mailto:a@b"})
        EXPECT_TRUE(OpenableFormAddress(address)) << address;

    // For recipients, CR and LF are dropped without splitting, everything from the first comma or
    // semicolon is cut, and leading spaces, a mailto: prefix in either case and a ? query are
    // removed.
    const struct {
        std::string action, to;
    } recipients[] = {
        {"a@b.c\r\nBcc: evil@x", "a@b.cBcc: evil@x"},
        {"a@b.c, evil@x", "a@b.c"},
        {"mailto:a@b.c;evil@x", "a@b.c"},
        {"  MAILTO:a@b.c?subject=x", "a@b.c"},
    };
    for (const auto& r : recipients) {
        const FormRequest mail = BuildFormRequest(4, r.action, "a=1\r\n", "b.ovk");
        EXPECT_EQ(mail.to, r.to) << r.action;
    }
    // With nothing before the first comma there is no recipient, so no mail request is built.
    EXPECT_EQ(BuildFormRequest(4, ",x@y", "a=1\r\n", "b.ovk").method, Method::None);
    // A file name is user text too.
    const FormRequest mail = BuildFormRequest(4, "a@b.c", "", "/tmp/evil\r\nBcc: x@y.ovk");
    // The directory is dropped and CR and LF are removed, as the next check confirms for the whole
    // subject.
    EXPECT_EQ(mail.subject, "Email from: (evilBcc: x@y.ovk)");
    EXPECT_EQ(mail.subject.find_first_of("\r\n"), std::string::npos);
}

TEST(Form, GetSendsTheTypedTextEncodedWithATrailingAmpersand) {
    Builder b;
    const auto start = ovkbuild::AddFormStart(b, 1, "http://127.0.0.1:8765/search");
    const auto q = ovkbuild::AddFormElement(b, Element(1, "q"));
    // An unnamed button adds no pair, so the address ends with the element's &.
    const auto go = ovkbuild::AddFormButton(b, 1, "", "Search");
    Page p;
    p.Open(b, "Find: " + Start(start) + Input(q) + Button(go));
    ASSERT_TRUE(p.form->Set("q", "a b&c"));
    const FormRequest r = p.Click(go);
    EXPECT_EQ(r.method, Method::Get);
    EXPECT_EQ(r.url, "http://127.0.0.1:8765/search?q=a%20b%26c&");
}

TEST(Form, BoxesSendTheirOwnValueOnlyWhenChecked) {
    Builder b;
    const auto start = ovkbuild::AddFormStart(b, 1, "http://h/f");
    // Sub-kind 6 elements are the radio buttons and sub-kind 7 is the box. Only coffee starts
    // checked.
    FormElementFields tea = Element(6, "drink", "tea"), coffee = Element(6, "drink", "coffee");
    coffee.checked = true;
    const auto r1 = ovkbuild::AddFormElement(b, tea);
    const auto r2 = ovkbuild::AddFormElement(b, coffee);
    const auto box = ovkbuild::AddFormElement(b, Element(7, "news", "yes"));
    const auto none1 = ovkbuild::AddFormElement(b, Element(6, "size", "s"));
    const auto none2 = ovkbuild::AddFormElement(b, Element(6, "size", "l"));
    // A named button adds go=1 as the last pair, with no & after it.
    const auto go = ovkbuild::AddFormButton(b, 1, "go", "1");
    Page p;
    p.Open(b, Start(start) + Input(r1) + Input(r2) + Input(box) + Input(none1) + Input(none2) + Button(go));
    // Nothing checked in "size" and an unchecked box: they send nothing.
    EXPECT_EQ(p.Click(go).url, "http://h/f?drink=coffee&go=1");
    // Radio buttons are not grouped: both checked ones send their value.
    ASSERT_TRUE(p.form->Check("drink", "tea"));
    ASSERT_TRUE(p.form->Check("news", "yes"));
    EXPECT_EQ(p.Click(go).url, "http://h/f?drink=tea&drink=coffee&news=yes&go=1");
    EXPECT_FALSE(p.form->Check("drink", "milk"));
}

TEST(Form, AButtonSubmitsOnlyTheElementsOfItsOwnForm) {
    Builder b;
    const auto f1 = ovkbuild::AddFormStart(b, 1, "http://one/");
    const auto f2 = ovkbuild::AddFormStart(b, 2, "http://two/");
    FormElementFields a = Element(5, "a", "1"), c = Element(5, "c", "a value longer than ten bytes");
    const auto ea = ovkbuild::AddFormElement(b, a);
    const auto eb = ovkbuild::AddFormElement(b, Element(5, "b", "2"));
    const auto ec = ovkbuild::AddFormElement(b, c);
    // This button is placed before any form start in the text, so it belongs to no form.
    const auto outside = ovkbuild::AddFormButton(b, 1, "", "Go");
    const auto b1 = ovkbuild::AddFormButton(b, 1, "", "Go");
    const auto b2 = ovkbuild::AddFormButton(b, 1, "", "Go");
    Page p;
    p.Open(b, Button(outside) + Start(f1) + Input(ea) + Button(b1) + Input(eb) + "<Z S0 >" + Start(f2) +
                  Input(ec) + Button(b2));
    EXPECT_EQ(p.Click(outside).method, Method::None);
    // eb comes after b1 but before the second form start, so it still goes with form 1.
    EXPECT_EQ(p.Click(b1).url, "http://one/?a=1&b=2&");
    const FormRequest second = p.Click(b2);
    EXPECT_EQ(second.method, Method::Post);
    // Form 2 posts, and the value longer than ten bytes is sent whole, with each space as %20.
    EXPECT_EQ(second.body, "c=a%20value%20longer%20than%20ten%20bytes\r\n");
}

TEST(Form, ListsAndComboBoxesSendTheValueOfTheirSelectedItem) {
    Builder b;
    const auto start = ovkbuild::AddFormStart(b, 1, "http://h/");
    FormElementFields combo = Element(9, "combo"), single = Element(8, "single"), multi = Element(8, "multi");
    // None of the combo's flags counts, so it sends its first item's value, 1. The single list has
    // One flagged y and Three flagged x, and it sends Three's value, 3. The multiple list with the
    // same data sends an empty value.
    combo.data = ovkbuild::FormItems(b, {{"One", "1", "n"}, {"Two", "2", "N"}, {"Three", "3", ""}});
    single.data = ovkbuild::FormItems(b, {{"One", "1", "y"}, {"Two", "2", "n"}, {"Three", "3", "x"}});
    multi.data = single.data;
    multi.multiple = true;
    FormElementFields cut = Element(8, "cut");
    cut.data = "A\na\ny\nB\nb\ny"; // the last flag has no line feed: only A is an item
    const auto ec = ovkbuild::AddFormElement(b, combo);
    const auto es = ovkbuild::AddFormElement(b, single);
    const auto em = ovkbuild::AddFormElement(b, multi);
    const auto ex = ovkbuild::AddFormElement(b, cut);
    const auto go = ovkbuild::AddFormButton(b, 1, "", "Go");
    Page p;
    p.Open(b, Start(start) + Input(ec) + Input(es) + Input(em) + Input(ex) + Button(go));
    EXPECT_EQ(p.Click(go).url, "http://h/?combo=1&single=3&multi=&cut=a&");
    // The combo is set by an item's text and sends that item's value. The single list is set here
    // by the value 2.
    ASSERT_TRUE(p.form->Set("combo", "Three"));
    ASSERT_TRUE(p.form->Set("single", "2"));
    EXPECT_EQ(p.Click(go).url, "http://h/?combo=3&single=2&multi=&cut=a&");
    EXPECT_FALSE(p.form->Set("combo", "Four"));

    // There are two items: the trailing empty line is B's empty flag, which leaves B unflagged.
    const auto items = ParseFormListItems("A\na\ny\nB\nb\n\n");
    ASSERT_EQ(items.size(), 2U);
    EXPECT_TRUE(items[0].flagged);
    EXPECT_FALSE(items[1].flagged);
    EXPECT_EQ(InitialListSelection(items, false), std::vector<int>{0});
    EXPECT_EQ(InitialComboSelection({}), -1);
}

TEST(Form, ResetBringsBackTheStoredStateAndClearEmpties) {
    Builder b;
    // Method 5 saves to a file, so each click of save gives a body whose data the lambda below
    // reads.
    const auto start = ovkbuild::AddFormStart(b, 5, "Save");
    FormElementFields withValue = Element(1, "name", "Anna"), memo = Element(4, "note");
    withValue.initial = true;
    memo.initial = true;
    memo.data = "line 1\nline 2";
    FormElementFields box = Element(7, "ok", "y");
    box.checked = true;
    const auto e1 = ovkbuild::AddFormElement(b, withValue);
    // Without initial, the stored value ignored is not used, so the field sends free= with an
    // empty value.
    const auto e2 = ovkbuild::AddFormElement(b, Element(1, "free", "ignored"));
    const auto e3 = ovkbuild::AddFormElement(b, memo);
    const auto e4 = ovkbuild::AddFormElement(b, box);
    const auto reset = ovkbuild::AddFormButton(b, 3, "", "Reset");
    const auto clear = ovkbuild::AddFormButton(b, 4, "", "Clear");
    const auto save = ovkbuild::AddFormButton(b, 1, "", "Save");
    Page p;
    p.Open(b, Start(start) + Input(e1) + Input(e2) + Input(e3) + Input(e4) + Button(reset) + Button(clear) +
                  Button(save));
    auto data = [&] {
        const std::string body = p.Click(save).body;
        // The header and separator lines are skipped by cutting after the first "--\r\n".
        return body.substr(body.find("--\r\n") + 4);
    };
    // The memo's stored line feed comes out as CR LF and the checked box sends ok=y. The final
    // extra CR LF is the one the file body ends with.
    EXPECT_EQ(data(), "name=Anna\r\nfree=\r\nnote=line 1\r\nline 2\r\nok=y\r\n\r\n");
    ASSERT_TRUE(p.form->Set("name", "Bruno"));
    ASSERT_TRUE(p.form->Set("free", "typed"));
    EXPECT_EQ(p.Click(clear).method, Method::None);
    // After the clear the box is unchecked and sends nothing, and every text is empty.
    EXPECT_EQ(data(), "name=\r\nfree=\r\nnote=\r\n\r\n");
    ASSERT_TRUE(p.form->Set("free", "typed"));
    EXPECT_EQ(p.Click(reset).method, Method::None);
    // The edit box without an initial value keeps what was typed.
    EXPECT_EQ(data(), "name=Anna\r\nfree=typed\r\nnote=line 1\r\nline 2\r\nok=y\r\n\r\n");
}

TEST(Form, TenThousandElementsAndNamesWithEveryByte) {
    Builder b;
    const auto start = ovkbuild::AddFormStart(b, 2, "http://h/");
    std::string text = Start(start);
    std::string every;
    for (int c = 1; c < 256; ++c) every.push_back(static_cast<char>(c));
    for (int i = 0; i < 10000; ++i) {
        FormElementFields s = Element(5, "n" + std::to_string(i), "v");
        text += Input(ovkbuild::AddFormElement(b, s));
    }
    const auto go = ovkbuild::AddFormButton(b, 1, "", "Go");
    text += Button(go);
    Page p;
    p.Open(b, text);
    const FormRequest r = p.Click(go);
    EXPECT_EQ(r.method, Method::Post);
    // The last pair, 9 bytes long, ends the body.
    EXPECT_EQ(r.body.rfind("n9999=v\r\n"), r.body.size() - 9);

    // A field named with every byte: the data stays one line per field once posted, because
    // values are encoded; the name's own line ends are what split it.
    const std::string d = EncodeFormData(2, {{FormFieldKind::Other, "x", every}});
    // The value's CR and LF are encoded, so the first of them in the data is the closing CR LF,
    // two bytes from the end.
    EXPECT_EQ(d.find_first_of("\r\n"), d.size() - 2);
    const std::string mailData = EncodeFormData(4, {{FormFieldKind::Other, "x", every}});
    EXPECT_EQ(mailData.find_first_of("\r\n"), mailData.size() - 2);
}

} // namespace
} // namespace morvell
