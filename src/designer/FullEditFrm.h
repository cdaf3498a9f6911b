#pragma once
// TFullEditFrm: the borderless window of full-screen edit mode. It covers
// the whole screen with a second preview, on which the user places media at
// their real size. It lives from entering the mode to leaving it.
#include <QWidget>

namespace qv::engine {
class TCustomTrPic;
}
namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TFullEditFrm : public QWidget {
    Q_OBJECT
public:
    explicit TFullEditFrm(QWidget* parent = nullptr);
    // Playback, transitions and float of the preview end first.
    ~TFullEditFrm() override;

    // Shows the window over the whole screen.
    void showOverScreen();
    // The preview takes the main preview's background, and lays media out
    // for the whole screen.
    void takeBackground(const engine::TCustomTrPic& from);

    engine::qt::TTrPicWidget* trpWinPreview = nullptr;
};

}  // namespace qv::designer
