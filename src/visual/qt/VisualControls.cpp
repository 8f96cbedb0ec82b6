#include "visual/qt/VisualControls.h"

#include "objects/TOVKoggetto.h"
#include "objects/Visual.h"
#include "objects/qt/PictureQt.h"
#include "pageview/qt/PageControls.h"
#include "pageview/qt/TOVKpage.h"
#include "visual/qt/TMyyImage.h"
#include "visual/qt/TMyyTable.h"

#include <QWidget>

namespace morvell {

namespace {

class VisualControlFactory : public VisualFactory {
public:
    VisualFactory* fallback = nullptr;

    Visual* MakeVisual(TOVKoggetto& object, PageHost* host) override {
        auto* page = dynamic_cast<TOVKpage*>(host);
        switch (VisualClassOf(object)) {
        case VisualClass::Table:
            return new TMyyTable(object, page);
        case VisualClass::Image:
            return new TMyyImage(object, page);
        default:
            return fallback ? fallback->MakeVisual(object, host) : nullptr;
        }
    }
    void DestroyVisual(Visual* visual) override {
        if (dynamic_cast<TMyyTable*>(visual) || dynamic_cast<TMyyVisual*>(visual)) {
            delete dynamic_cast<QWidget*>(visual);
            return;
        }
        if (fallback)
            fallback->DestroyVisual(visual);
        else
            delete dynamic_cast<QWidget*>(visual);
    }
    Printual* MakePrintual(TOVKoggetto& object, TPrintOwner* owner) override {
        return fallback ? fallback->MakePrintual(object, owner) : nullptr;
    }
};

} // namespace

void InstallVisualControls() {
    static VisualControlFactory factory;
    InstallSvgRasterizer();
    if (CurrentVisualFactory() == &factory) return;
    // The page view's factory serves the kinds made elsewhere; installing it here first keeps
    // its markers whatever order the program installs things in.
    InstallPageControls();
    factory.fallback = CurrentVisualFactory();
    SetVisualFactory(&factory);
}

} // namespace morvell
