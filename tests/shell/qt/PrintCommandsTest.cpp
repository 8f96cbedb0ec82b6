// The main window's print commands on the offscreen platform, printing into PDF files that
// poppler reads back: the first command without a printer profile, the print dialog's list,
// and which commands print page backgrounds.
#include "shell/qt/PrintCommands.h"

#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "print/PrintTexts.h"
#include "print/PrinterProfile.h"
#include "print/qt/TFprint.h"
#include "print/qt/TPageSetup.h"
#include "shell/qt/TMainForm.h"
#include "support/PdfTools.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPrinter>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

using namespace morvell;
namespace fs = std::filesystem;

namespace {

using morvell::test::Capture;
using morvell::test::PdfPages;
using morvell::test::PdfText;


// The colour of the top-left pixel of the first sheet, as 0xRRGGBB.
std::uint32_t CornerColour(const fs::path& pdf) {
    // Renders only page 1 at 10 dpi; with no output name pdftoppm writes a PPM image to standard
    // output, and the path is quoted for the shell.
    const std::string ppm = Capture("pdftoppm -r 10 -f 1 -l 1 '" + pdf.string() + "'");
    // "P6\nW H\n255\n" then the pixels.
    std::size_t at = 0;
    // Counts four separators (after "P6", width, height and 255); for "P6\n85 110\n255\n" `at`
    // then points at the red byte of the first pixel.
    for (int fields = 0; fields < 4 && at < ppm.size(); ++at)
        if (ppm[at] == '\n' || ppm[at] == ' ') ++fields;
    // 0xFFFFFFFF does not fit in 24 bits of colour, so it stands for "no image" and matches no
    // expected colour.
    if (at + 3 > ppm.size()) return 0xFFFFFFFF;
    return (static_cast<std::uint8_t>(ppm[at]) << 16) | (static_cast<std::uint8_t>(ppm[at + 1]) << 8) |
           static_cast<std::uint8_t>(ppm[at + 2]);
}

// Each test opens a three-page ebook whose cover has a red background, with the printer dialog
// replaced by one that prints to `pdf`.
class PrintCommandsTest : public ::testing::Test {
protected:
    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    fs::path pdf = home.Path() / "out.pdf";
    std::unique_ptr<TMainForm> form;
    PrintCommands* commands = nullptr;
    // Counts how many times the printer dialog ran.
    int setups = 0;

    void Open() {
        ovkbuild::Builder b;
        ovkbuild::AddPage(b, "Cover", "<Z S0 >cover page");
        ovkbuild::AddPage(b, "Second", "<Z S0 >second page");
        ovkbuild::AddPage(b, "Third", "<Z S0 >third page");
        // A red page background (0x00BBGGRR).
        b.RecordAt(TOggettiHel::testoHtml, 0).U32(ovkbuild::page::kBackgroundColor, 0x000000FF);
        b.Write(home.Path() / "book.ovk");
        form = std::make_unique<TMainForm>(
            StartupRequest{{(home.Path() / "book.ovk").string()}, home.Path().string(), home.Path().string(), false});
        // Keeps the window off the screen while it is still shown and laid out for printing.
        form->SetNeverOnScreen(true);
        form->show();
        form->FirstShow();
        QCoreApplication::processEvents();
        commands = form->findChild<PrintCommands*>();
        ASSERT_NE(commands, nullptr);
        // The printer dialog chooses "print to file".
        commands->Setup().RunPrinterDialog = [this](QPrinter& printer) {
            ++setups;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        };
    }
};

TEST_F(PrintCommandsTest, WithoutAProfileTheFirstCommandSetsThePrinterUp) {
    Open();
    int dialogs = 0;
    commands->RunDialog = [&](TFprint& dialog) {
        ++dialogs;
        dialog.AddPage(1);
        dialog.AddPage(1); // already there: one entry
        dialog.AddPage(2);
        EXPECT_EQ(dialog.Pages(), (std::vector<std::int32_t>{1, 2}));
        dialog.AllInOneBox()->setChecked(true);
        EXPECT_TRUE(dialog.PrintPages());
        return 1;
    };
    // With no printer profile yet, the first print only runs the printer setup: no print dialog
    // and no PDF.
    form->Seams().print();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(fs::exists(pdf));
    // The setup saved the profile the print commands ask for.
    ASSERT_TRUE(LoadPrinterProfile(printtext::kProfileName).has_value());
    EXPECT_EQ(LoadPrinterProfile(printtext::kProfileName)->port, pdf.string());

    // Now that a profile exists, the print dialog runs and prints the listed pages 1 and 2, the
    // second and third pages.
    form->Seams().print();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("second page"), std::string::npos);
    EXPECT_NE(text.find("third page"), std::string::npos);
    EXPECT_EQ(options::ReadOption(printtext::kAllInOne), "1");
}

TEST_F(PrintCommandsTest, AnEmptyListPrintsThePreviewAndDeleteEmptiesIt) {
    Open();
    // Sets the printer up first, so the print commands go straight to their dialogs.
    form->Seams().printerSetup();
    commands->RunDialog = [&](TFprint& dialog) {
        dialog.AddAllInOrder();
        EXPECT_EQ(dialog.Pages().size(), 3u);
        dialog.PageList()->selectAll();
        dialog.DeleteSelected();
        EXPECT_TRUE(dialog.Pages().empty());
        // With the list empty, the page shown in the preview is what gets printed: page 2 is
        // "third page".
        dialog.ShowPreview(2);
        EXPECT_TRUE(dialog.PrintPages());
        return 1;
    };
    form->Seams().print();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_NE(PdfText(pdf).find("third page"), std::string::npos);
    // Printing everything gives all three pages, whatever the dialog list held.
    form->Seams().printAll();
    EXPECT_EQ(PdfPages(pdf), 3);
}

TEST_F(PrintCommandsTest, PrintCurrentLeavesBackgroundsOutAndFramePrintingFollowsTheOptions) {
    Open();
    form->Seams().printerSetup();
    options::WriteOption(printtext::kPrintBackground, "1");
    // Even with the background option on, printing the current page comes out white at the corner.
    form->Seams().printCurrent();
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(CornerColour(pdf), 0xFFFFFFu);
    fs::remove(pdf);
    // Printing a frame follows the option and shows the red background of the cover.
    form->Seams().printFrame(nullptr);
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(CornerColour(pdf), 0xFF0000u);
    // Cancelling the printer dialog of a frame prints nothing.
    fs::remove(pdf);
    commands->Setup().RunPrinterDialog = [](QPrinter&) { return false; };
    form->Seams().printFrame(nullptr);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintCommandsTest, OptionsModeStoresBackgroundsAndScale) {
    Open();
    form->Seams().printerSetup();
    commands->RunDialog = [&](TFprint& dialog) {
        dialog.BackgroundBox()->setChecked(true);
        dialog.ScaleBox()->setValue(1000000); // held to the spin box's range
        dialog.SaveOptions();
        return 1;
    };
    form->Seams().printOptions();
    EXPECT_EQ(options::ReadOption(printtext::kPrintBackground), "1");
    EXPECT_EQ(options::ReadOption(printtext::kPrintTableBackground), "0");
    // The huge value is held to the spin box maximum, and that is what is stored.
    EXPECT_EQ(options::ReadOption(printtext::kPrintScale), "20000");
}

} // namespace
