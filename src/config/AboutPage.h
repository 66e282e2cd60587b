// The About page of the settings window: version, the maker's support mail
// address and web site, and the credits.
#pragma once

#include <QWidget>

#include <memory>

struct CSettingsModels;
class ISettingsFrame;

namespace Ui {
class TAboutPage;
}

class TAboutPage : public QWidget {
    Q_OBJECT

public:
    static const char kSupportAddress[];
    static const char kWebAddress[];

    TAboutPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr);
    ~TAboutPage() override;

    void AbtSupportBtnClick();
    void Label_WebsiteAddressClick();

private:
    std::unique_ptr<Ui::TAboutPage> ui;
};
