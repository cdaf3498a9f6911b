// The Sounds page: the list and its tool bar, the options, and the preview
// player's play/pause logic with a real sound.
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "PagesSupport.h"
#include "designer/SoundPage.h"

namespace qv::designer {
namespace {

using namespace qvtest;

std::vector<std::string> listed(const TSoundPage& page) {
    std::vector<std::string> names;
    for (int i = 0; i < page.lstSound->topLevelItemCount(); ++i)
        names.push_back(page.lstSound->topLevelItem(i)->text(0).toStdString());
    return names;
}

TEST(SoundPage, ListOrderAndOptionsAreSaved) {
    Designer d;
    TSoundPage page(d.ctx);
    const std::string a = (d.scratch / "a.mp3").string(), b = (d.scratch / "b.wav").string(),
                      c = (d.scratch / "c.mid").string();
    // Several files at once, in the dialog's order; the same file twice.
    d.prompt.multiFiles = {{a, b, c}, {a}};
    page.btnOpenSndClick();
    EXPECT_TRUE(d.ctx.doc.Modified);
    EXPECT_TRUE(d.prompt.fileRequests.at(0).multiSelect);
    page.btnOpenSndClick();
    EXPECT_EQ(listed(page), (std::vector<std::string>{"a.mp3", "b.wav", "c.mid", "a.mp3"}));
    EXPECT_EQ(page.lstSound->topLevelItem(0)->text(1).toStdString(), d.scratch.path().string() + "/");

    // Moving without a selection asks for one; the first entry up changes nothing.
    d.ctx.doc.Modified = false;
    page.btnMoveSndUpClick();
    EXPECT_EQ(d.prompt.texts(), std::vector<std::string>{"You must select a sound file."});
    page.lstSound->topLevelItem(0)->setSelected(true);
    d.prompt.messages.clear();
    page.btnMoveSndUpClick();
    EXPECT_EQ(listed(page), (std::vector<std::string>{"a.mp3", "b.wav", "c.mid", "a.mp3"}));
    EXPECT_FALSE(d.ctx.doc.Modified);
    // Down moves it and keeps it selected; the last entry down changes nothing.
    page.btnMoveSndDownClick();
    EXPECT_EQ(listed(page), (std::vector<std::string>{"b.wav", "a.mp3", "c.mid", "a.mp3"}));
    EXPECT_EQ(page.lstSound->selectedItems().front(), page.lstSound->topLevelItem(1));
    EXPECT_TRUE(d.ctx.doc.Modified);
    // The selection handler tried the (empty) file: the player's message.
    EXPECT_EQ(d.prompt.texts(), std::vector<std::string>{"Unknown file type or corrupted file."});
    EXPECT_FALSE(page.btnPlaySnd->isEnabled());
    page.btnDeleteSndClick();  // the selected entry
    EXPECT_EQ(listed(page), (std::vector<std::string>{"b.wav", "c.mid", "a.mp3"}));
    EXPECT_TRUE(page.lstSound->selectedItems().isEmpty());

    // "Pick one" enables the loop option and disables the order; "play all" the reverse.
    page.rbnSndPlayOne->click();
    EXPECT_FALSE(page.rbnSndSequential->isEnabled());
    EXPECT_FALSE(page.rbnSndRandomly->isEnabled());
    EXPECT_TRUE(page.chkSndLoopOne->isEnabled());
    page.chkSndLoopOne->click();
    page.chkSndMute->click();
    page.rbnSndPlayAll->click();
    EXPECT_TRUE(page.rbnSndRandomly->isEnabled());
    EXPECT_FALSE(page.chkSndLoopOne->isEnabled());
    page.rbnSndRandomly->click();
    // One choice of each kind shows, whatever was shown before.
    EXPECT_TRUE(page.rbnSndPlayAll->isChecked() && !page.rbnSndPlayOne->isChecked());
    EXPECT_TRUE(page.rbnSndRandomly->isChecked() && !page.rbnSndSequential->isChecked());

    const auto ini = d.save();
    EXPECT_EQ(ini.sectionLines("Snd"),
              (std::vector<std::string>{"SndFileName1=" + b, "SndFileName2=" + c, "SndFileName3=" + a}));
    EXPECT_EQ(ini.readString("Settings", "IsSndPlayAll", ""), "1");
    EXPECT_EQ(ini.readString("Settings", "IsSndRamOrder", ""), "1");
    EXPECT_EQ(ini.readString("Settings", "IsSndLoopOne", ""), "0");
    EXPECT_EQ(ini.readString("Settings", "IsSndMute", ""), "1");

    // Delete all asks; No keeps the list.
    d.prompt.answers = {false, true};
    page.btnDeleteAllSndClick();
    EXPECT_EQ(listed(page).size(), 3u);
    page.btnDeleteAllSndClick();
    EXPECT_TRUE(listed(page).empty());
    // Enter keeps the sounds: No is the default button.
    EXPECT_EQ(d.prompt.questionDefaults, std::vector<DefaultButton>(2, DefaultButton::No));
    EXPECT_TRUE(d.ctx.doc.Sounds.empty());
}

TEST(SoundPage, PreviewPlaysPausesResumesAndEnds) {
    Designer d;
    TSoundPage page(d.ctx);
    // The sample's own 8-bit tone, as a user would pick it.
    d.prompt.multiFiles = {{(fs::path(QV_SOURCE_DIR) / "res/sample/tone.wav").string()}};
    page.btnOpenSndClick();
    page.lstSound->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(page.btnPlaySnd->isEnabled()) << ::testing::PrintToString(d.prompt.texts());
    EXPECT_EQ(page.player().Mode(), media::TMPModes::mpOpen);
    EXPECT_FALSE(page.trkPlaySoundProgress->isEnabled());

    page.btnPlaySnd->click();

    EXPECT_TRUE(page.showsPauseGlyph());
    EXPECT_TRUE(page.trkPlaySoundProgress->isEnabled());
    ASSERT_TRUE(waitFor([&] { return page.trkPlaySoundProgress->value() >= 20; }, 5000));
    page.btnPlaySnd->click();  // pause
    EXPECT_FALSE(page.showsPauseGlyph());
    EXPECT_EQ(page.player().Mode(), media::TMPModes::mpPaused);
    const auto kept = page.player().Position();
    page.btnPlaySnd->click();  // resume from there
    EXPECT_TRUE(page.showsPauseGlyph());
    EXPECT_EQ(page.player().Mode(), media::TMPModes::mpPlaying);
    EXPECT_GE(page.player().Position(), kept);

    // At the end: the play glyph, the bar back at 0 and disabled, the player closed.
    ASSERT_TRUE(waitFor([&] { return !page.showsPauseGlyph(); }, 8000));
    EXPECT_EQ(page.trkPlaySoundProgress->value(), 0);
    EXPECT_FALSE(page.trkPlaySoundProgress->isEnabled());
    EXPECT_EQ(page.player().Mode(), media::TMPModes::mpNotReady);
    EXPECT_TRUE(d.prompt.messages.empty());

    // Play again opens it anew; leaving the page stops it.
    page.btnPlaySnd->click();
    EXPECT_TRUE(page.showsPauseGlyph());
    page.leavePage();
    EXPECT_EQ(page.player().Mode(), media::TMPModes::mpNotReady);
    EXPECT_FALSE(page.timPlaySnd->isActive());
    EXPECT_FALSE(page.btnPlaySnd->isEnabled());
    EXPECT_TRUE(page.lstSound->selectedItems().isEmpty());
}

TEST(SoundPage, CorruptFileIsReportedWithPlayDisabled) {
    Designer d;
    TSoundPage page(d.ctx);
    writeFile(d.scratch / "bad.mp3", std::string(4000, 'x'));
    d.prompt.multiFiles = {{(d.scratch / "bad.mp3").string()}};
    page.btnOpenSndClick();
    page.lstSound->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(d.prompt.texts(), std::vector<std::string>{"Unknown file type or corrupted file."});
    EXPECT_FALSE(page.btnPlaySnd->isEnabled());
    EXPECT_FALSE(page.trkPlaySoundProgress->isEnabled());
}

}  // namespace
}  // namespace qv::designer
