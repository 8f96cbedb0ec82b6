#pragma once
// Makes the controls of a page's forms, markers and floating windows, and sends what a form's
// submit button builds. The factory sits in front of the one in force when it is installed, so
// every kind it does not make still reaches the picture, table and page-view controls.

#include "visual/FormEncoder.h"
#include "visual/FormModel.h"
#include "visual/qt/TMyyVisual.h"

#include <QString>

#include <functional>
#include <string>

namespace morvell {

// Installs the factory once; later calls do nothing. Programs call it where they install the
// picture and table controls.
void InstallFormControls();

// Floating windows hold a frame set, which lives above this layer: the frames install the
// maker of their control here (InstallFloatingWindows). Without one they get no control.
using FloatingWindowMaker = std::function<TMyyVisual*(TOVKoggetto& object, TOVKpage* page)>;
void SetFloatingWindowMaker(FloatingWindowMaker maker);

// The sizes form controls are made with, measured from the application's font once a widget
// application runs.
const FormMetrics& FormControlMetrics();

// Asks where a form is saved: the dialog's title, answered with a path (empty: cancelled). The
// reader asks with a save dialog ("txt" by default, asking before it overwrites); tests answer
// themselves.
using FormFileChooser = std::function<std::string(const std::string& title)>;
void SetFormFileChooser(FormFileChooser chooser);

// Carries out a request: opens a GET address with the desktop's handler, hands a post or mail
// to the form sender, writes a file. What did not go out is said in the window's status bar
// (or a box when there is none): a post or mail with no sender to take it, a file not written.
// An address the desktop cannot open, or one that is not a web or mail address, gives the
// error box of a missing browser or mail program.
void SendFormRequest(const FormRequest& request, QWidget* origin);

// Base of the form elements and buttons: the text of their object in the ebook's code page.
class TMyyFormControl : public TMyyVisual {
    Q_OBJECT
public:
    using TMyyVisual::TMyyVisual;
    std::string CharSet() const;
    QString ToQt(const std::string& bytes) const;
    std::string FromQt(const QString& text) const;
    int SubKind() const;
    bool Dynamic() const;
    // The hint every element shows: the object's description.
    void ApplyHint(QWidget* target);
};

} // namespace morvell
