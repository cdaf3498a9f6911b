// The Medias page in edit mode: the media list and its tool bar, the
// property editors writing the records, the mask editors, and the preview
// compared with a control that is given the same record directly.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "../engine_media/Fakes.h"
#include "PagesSupport.h"
#include "designer/EditBoxConv.h"
#include "designer/FullEditCtrlFrm.h"
#include "designer/FullEditFrm.h"
#include "designer/MediaEditing.h"
#include "designer/MediaPanel.h"
#include "designer/PicturesPage.h"
#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "media/qt/QtTextService.h"
#include "qtcommon/QtPrompt.h"

namespace qv::designer {
namespace {

using namespace qvtest;
using namespace engine;
using project::TPicData;
namespace me = media_editing;

// A picture file of one colour with a darker square in its middle, so that
// a wrong size or place shows in the pixels.
std::string makePictureFile(const fs::path& file, int w, int h, QColor color = QColor(200, 40, 40)) {
    // For 160 x 120 the darker square covers x from 40 to 119 and y from 30 to 89, so points near
    // the corners keep the outer colour.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) img.setPixelColor(x, y, QColor(20, 90, 160));
    EXPECT_TRUE(img.save(QString::fromStdString(file.string())));
    return file.string();
}

// An uncompressed Flash header whose frame rectangle is w x h twips.
std::string makeFlash(const fs::path& file, int twipsW, int twipsH) {
    std::vector<int> bits;
    auto put = [&](unsigned v, int n) {
        // The highest bit goes first, which is the order the Flash header packs its numbers in.
        for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    };
    // Five bits give the width of each field, then four fields of 15 bits follow: left, right,
    // top, bottom. The fields are signed, so a size may be at most 16383 twips; with 20 twips to a
    // pixel, 11000 x 8000 means 550 x 400.
    put(15, 5);
    put(0, 15);
    put(static_cast<unsigned>(twipsW), 15);
    put(0, 15);
    put(static_cast<unsigned>(twipsH), 15);
    std::string bytes = "FWS";
    bytes += char(6);
    // The length is given because the text holds zero bytes, which would otherwise end it after
    // the first character.
    bytes += std::string("\x40\x00\x00\x00", 4);
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int b = 0;
        // The header is 5 + 4 * 15 = 65 bits, so the ninth byte has one real bit and is filled up
        // with zeros.
        for (std::size_t k = 0; k < 8; ++k) b = b << 1 | (i + k < bits.size() ? bits[i + k] : 0);
        bytes += static_cast<char>(b);
    }
    bytes += std::string(32, '\0');
    writeFile(file, bytes);
    return file.string();
}

// A Medias page over a scratch project, with clips "measured" by a table
// unless a test wants the real player.
struct Page {
    // Declared first, because the page is built on its context and must be gone before it.
    Designer d;
    TPicturesPage page{d.ctx};
    TMediaPanel& m = *page.medias;
    // Copied before the constructor body replaces the panel's meter, so a test can put the real
    // one back.
    std::function<bool(const std::string&, gfx::Size&)> realClipMeter = m.clipMeter;
    Page() {
        // A name with "broken" in it fails to measure; any other clip is 64 x 48, so no clip file
        // has to exist.
        m.clipMeter = [](const std::string& file, gfx::Size& size) {
            if (file.find("broken") != std::string::npos) return false;
            size = {64, 48};
            return true;
        };
        page.loadFromProject();
        page.enterPage();
        page.show();  // the preview takes its size
    }
    void add(std::vector<std::string> files) {
        // The choice is queued for the file dialog first, then the button's handler runs and takes
        // it.
        d.prompt.multiFiles.push_back(std::move(files));
        m.btnAddPicClick();
    }
    void select(std::initializer_list<int> rows) {
        // Rows are selected one at a time, so the panel follows each change; an empty list just
        // clears the selection.
        m.lstPicture->clearSelection();
        for (int r : rows) m.lstPicture->topLevelItem(r)->setSelected(true);
    }
    void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        // A combo box sends activated only for a choice by the user, so a change from code has to
        // send it here.
        emit box->activated(index);
    }
    void type(TEditBoxConv* box, const QString& text) {
        box->setText(text);
        // Stands for Enter or leaving the box: setting the text alone does not apply it to the
        // record.
        emit box->applied();
    }
    // The record is held by pointer in the list entry, so this reference stays with its record
    // when the entries change places.
    TPicData& rec(int i) { return *d.ctx.doc.Medias.at(i).Data; }
    TCustomTrPic& preview() { return page.trpWinPreview->trPic(); }
    gfx::Bitmap window() {
        // Drawn again first, so the composed picture holds the latest edits.
        preview().Repaint();
        gfx::Bitmap out;
        preview().ComposeWindow(out);
        return out;
    }
};

// What the preview should show for a record: a control of the same size
// given the record's values directly.
gfx::Bitmap expectedPreview(TCustomTrPic& like, const TPicData& r, const TPicture& picture,
                            const TPicture& mask = {}) {
    // Kept for all calls, so it outlives each control that uses it.
    static media::qt::QtTextService text;
    // The same screen size and bounds as the preview are needed, because percentages and picture
    // sizes are worked out from them.
    THeadlessTrPicHost host(like.ScreenSize());
    TTrPic pic(host);
    pic.SetTextService(&text);
    pic.SetBounds(like.Width(), like.Height());
    pic.SetAsScreen(true);
    pic.SetCaptionEditMode(true);
    pic.SetMediaEditMode(true);
    pic.SetCapFont(r.CapFont);
    pic.SetCapPos(r.CapPos);
    pic.SetCapPosHor(r.CapPosHor);
    pic.SetCapPosVer(r.CapPosVer);
    std::vector<std::string> lines;
    std::string rest = r.Caption;
    // Cuts the caption at each line end: "Two\r\nlines" gives "Two" in the loop and "lines" after
    // it. A line end at the very end adds no empty line.
    for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos; rest = rest.substr(at + 2))
        lines.push_back(rest.substr(0, at));
    if (!rest.empty()) lines.push_back(rest);
    pic.SetCaption(lines);
    pic.SetPicSize(r.PicSize);
    pic.SetPicSizeHor(r.PicSizeHor);
    pic.SetPicSizeVer(r.PicSizeVer);
    pic.SetPicSizeRef(r.PicSizeRef);
    pic.SetPicPos(r.PicPos);
    pic.SetPicPosHor(r.PicPosHor);
    pic.SetPicPosVer(r.PicPosVer);
    pic.SetPicOpacity(r.Opacity);
    pic.SetPicMaskedPicture(mask);
    pic.SetPicMasked(r.Masked);
    pic.SetPicture(picture);
    // Comes after all values are set, so the layout is worked out once from the complete record.
    pic.Adjust(true, true, true, true);
    pic.Repaint();
    gfx::Bitmap out;
    pic.ComposeWindow(out);
    return out;
}

TPicture loaded(const std::string& file) { return makePicture(media::loadPicture(file).value()); }

int differing(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    // A different size gives -1, which fails a comparison with 0 and also one that asks for many
    // differences. Otherwise the alpha byte is forced to opaque on both sides, so only colours
    // count.
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.at(x, y) | kOpaque) != (b.at(x, y) | kOpaque);
    return n;
}

TEST(MediaEditing, CombosMapOntoTheRecordsEnumerations) {
    struct Case {
        const char* what;
        int index;
        int value;
        // Both directions work on plain integers, so one table can hold enumerations of different
        // types; the small lambdas do the casts.
        int (*toIndex)(int);
        int (*toValue)(int);
    };
    const Case cases[] = {
        {"Prepicture Stop", 0, poCurrent, [](int v) { return me::picPosIndex(TPicPos(v)); },
         [](int i) { return int(me::picPosOfIndex(i)); }},
        {"pos Random", 1, poRandom, [](int v) { return me::picPosIndex(TPicPos(v)); },
         [](int i) { return int(me::picPosOfIndex(i)); }},
        {"pos User Define", 9, poUser, [](int v) { return me::picPosIndex(TPicPos(v)); },
         [](int i) { return int(me::picPosOfIndex(i)); }},
        {"ref Screen", 0, psrScreen, [](int v) { return me::picSizeRefIndex(TPicSizeRef(v)); },
         [](int i) { return int(me::picSizeRefOfIndex(i)); }},
        {"ref Original", 1, psrOriginal, [](int v) { return me::picSizeRefIndex(TPicSizeRef(v)); },
         [](int i) { return int(me::picSizeRefOfIndex(i)); }},
        {"size User Define", 2, psUser, [](int v) { return me::picSizeIndex(TPicSize(v)); },
         [](int i) { return int(me::picSizeOfIndex(i)); }},
        {"caption User Define", 8, cpUser, [](int v) { return me::capPosIndex(TCapPos(v)); },
         [](int i) { return int(me::capPosOfIndex(i)); }},
        {"style Random", 0, -1, me::styleIndex, me::styleOfIndex},
        {"style None", 1, 0, me::styleIndex, me::styleOfIndex},
        {"style 78", 79, 78, me::styleIndex, me::styleOfIndex},
    };
    for (const auto& c : cases) {
        // Each row is checked in both directions, so reading a record into the combo and writing
        // it back gives the same value.
        EXPECT_EQ(c.toIndex(c.value), c.index) << c.what;
        EXPECT_EQ(c.toValue(c.index), c.value) << c.what;
    }
    // Ordinals that no editor produces show as no selection.
    EXPECT_EQ(me::picPosIndex(TPicPos(12)), -1);
    // Style 78 sits at index 79 because index 0 is Random; 79 is the first value past the end and
    // must not be shown as some other entry.
    EXPECT_EQ(me::styleIndex(79), -1);
}

TEST(MediaEditing, NumericBoxesCheckEveryKeystroke) {
    using NC = me::NumberCheck;
    // The limits are those of a box that goes up to 500. An empty text is accepted so that a box
    // can be cleared while typing, and a space is recognised before the text is judged as a
    // number. "0e5" is refused although its value is 0, while a plain "0" passes.
    const std::pair<const char*, NC> cases[] = {
        {"", NC::Accept},        {"0", NC::Accept},           {"12.5", NC::Accept},    {"500", NC::Accept},
        {"1e-10", NC::Accept},   {"500.001", NC::OutOfRange}, {"-1", NC::OutOfRange},  {"1e-11", NC::OutOfRange},
        {"0e5", NC::OutOfRange}, {"1 2", NC::RemoveSpace},    {"abc", NC::NotANumber}, {"1.2.3", NC::NotANumber},
        {"-", NC::NotANumber},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(me::checkNumberText(QString::fromLatin1(text), 500), want) << text;
    // The upper limit comes from the caller: 150 would pass with the 500 used above.
    EXPECT_EQ(me::checkNumberText(QStringLiteral("150"), 100), NC::OutOfRange);
}

// Every extension a loader reads, as the add dialog must offer it.
std::vector<std::string> readExtensions(bool pictures, bool movies) {
    // Built from the loaders' own tables, so a format added there fails the dialog's test until
    // the dialog offers it too.
    std::vector<std::string> out;
    if (pictures)
        for (const media::PictureFormat& f : media::pictureFormats())
            if (f.decoder != media::Decoder::None) out.emplace_back(f.extension);
    if (movies) {
        // Clip and Flash extensions are stored with their dot, unlike the pictures' ones, so the
        // first character is cut off.
        for (std::string_view e : project::clipExtensions()) out.emplace_back(e.substr(1));
        out.emplace_back(project::kFlashExtension.substr(1));
    }
    return out;
}

std::string upper(std::string s) {
    // Goes through unsigned char because toupper must not be given a negative value.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(MediaEditing, TheAddDialogOffersEveryReadExtensionInBothCasesOnce) {
    const std::vector<me::FileFilter> filters = me::mediaFilters();
    // Fatal, because the loop below reads the first three entries by position.
    ASSERT_EQ(filters.size(), 4u);
    struct Entry {
        const char* name;
        bool pictures, movies;
    };
    const Entry entries[] = {
        {"All supported media files", true, true},
        {"Supported picture files", true, false},
        {"Supported video/flash files", false, true},
    };
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const me::FileFilter& f = filters[i];
        EXPECT_EQ(f.name, entries[i].name);
        // The expected list is put together from what the entry's name promises: pictures, movies
        // or both.
        const std::vector<std::string> exts = readExtensions(entries[i].pictures, entries[i].movies);
        // Nothing else, nothing twice: two patterns per extension.
        EXPECT_EQ(f.patterns.size(), 2 * exts.size()) << f.name;
        // With the count above and the search below this leaves exactly one pattern in each case
        // per extension, for example "*.jpg" and "*.JPG".
        EXPECT_EQ(std::set<std::string>(f.patterns.begin(), f.patterns.end()).size(), f.patterns.size()) << f.name;
        for (const std::string& e : exts)
            for (const std::string& pattern : {"*." + e, "*." + upper(e)})
                EXPECT_EQ(std::count(f.patterns.begin(), f.patterns.end(), pattern), 1) << f.name << ' ' << pattern;
    }
    EXPECT_EQ(filters.back().name, "All files");
    EXPECT_EQ(filters.back().patterns, std::vector<std::string>{"*"});
    // The clips of today are there, and the pictures of phones and the web.
    for (const char* pattern : {"*.mp4", "*.MP4", "*.webm", "*.mkv", "*.m4v", "*.ogv", "*.swf", "*.heic", "*.HEIC",
                                "*.webp", "*.avif", "*.jxl", "*.JPG"})
        EXPECT_EQ(std::count(filters[0].patterns.begin(), filters[0].patterns.end(), pattern), 1) << pattern;

    // As the dialog shows it: each entry's pattern list once.
    const QStringList shown = qtcommon::qtNameFilters(me::mediaFilter());
    ASSERT_EQ(shown.size(), 4);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // One bracket means that the patterns appear only once; a second one would come from a
        // name that already lists them.
        EXPECT_EQ(shown[i].count(QLatin1Char('(')), 1) << shown[i].toStdString();
        EXPECT_TRUE(shown[i].startsWith(QString::fromStdString(filters[static_cast<std::size_t>(i)].name + " (")));
    }
    EXPECT_EQ(shown.back(), QStringLiteral("All files (*)"));
    // Every other picture dialog offers the same pictures.
    const QStringList pictures = qtcommon::qtNameFilters(me::pictureFilter());
    // The second and the last entry of the media dialog, so the two dialogs cannot drift apart.
    EXPECT_EQ(pictures, (QStringList{shown[1], shown[3]}));
}

TEST(MediaPage, AMixedAddKeepsEveryKnownKindAndNamesTheRest) {
    Page p;
    const fs::path dir = p.d.scratch.path();
    // The upper case extension is deliberate: the kind must be found whatever the case.
    const std::string jpeg = makePictureFile(dir / "beach.JPG", 40, 30);
    const std::string heic = (dir / "phone.heic").string();
    const std::string mp4 = (dir / "clip.mp4").string();
    const std::string webm = (dir / "clip.webm").string();
    // Real files where the tools can make them; the kind is told by the
    // extension alone, so that a placeholder serves where a tool is missing.
    auto make = [](const std::string& cmd, const std::string& file) {
        // Any failure of the command, a missing tool included, falls back to a text file of the
        // same name, so the test runs on any machine.
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) writeFile(file, "placeholder");
    };
    make("convert -size 32x24 xc:orange '" + heic + "'", heic);
    make("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -pix_fmt yuv420p '" + mp4 + "'", mp4);
    make("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -c:v libvpx '" + webm + "'", webm);
    const std::string unknown = (dir / "notes.xyz").string();
    writeFile(unknown, "not a media file");
    // The unknown file stands in the middle, so the test also shows that it does not stop the
    // files after it from being added.
    p.add({jpeg, heic, unknown, mp4, webm});

    ASSERT_EQ(p.m.lstPicture->topLevelItemCount(), 4);
    const std::pair<const char*, int> kept[] = {
        {"beach.JPG", project::kMediaPicture},
        {"phone.heic", project::kMediaPicture},
        {"clip.mp4", project::kMediaVideo},
        {"clip.webm", project::kMediaVideo},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.m.lstPicture->topLevelItem(i)->text(0).toStdString(), kept[i].first);
        // Depends only on the extension; the clips are measured by the page's table, so their
        // content is never looked at here.
        EXPECT_EQ(p.rec(i).MediaStyle, kept[i].second) << kept[i].first;
    }
    // One message for the whole choice and not one per file.
    ASSERT_EQ(p.d.prompt.messages.size(), 1u) << ::testing::PrintToString(p.d.prompt.texts());
    const std::string& said = p.d.prompt.messages[0].text;
    EXPECT_EQ(p.d.prompt.messages[0].kind, MessageKind::Warning);
    EXPECT_NE(said.find("notes.xyz"), std::string::npos) << said;
    EXPECT_NE(said.find("type"), std::string::npos) << said;  // and why
    // A file that was kept must not appear in the message, even beside one that was refused.
    for (const auto& [name, kind] : kept) EXPECT_EQ(said.find(name), std::string::npos) << said;
    EXPECT_TRUE(p.d.ctx.doc.Modified);

    // A choice of known kinds only says nothing.
    p.add({jpeg});
    EXPECT_EQ(p.d.prompt.messages.size(), 1u);
    // The same file may be in the list twice, so the fifth row is a second entry for beach.JPG.
    EXPECT_EQ(p.m.lstPicture->topLevelItemCount(), 5);
}

TEST(MediaEditing, TheNotAddedMessageNamesEachFileOnceAndStaysOnTheScreen) {
    EXPECT_EQ(me::notAddedMessage({}), "");
    const std::string one = me::notAddedMessage({"/a/b/readme.txt"});
    // Finding the text at position 0 with rfind means that the message starts with it.
    EXPECT_EQ(one.rfind("This file was not added", 0), 0u) << one;
    EXPECT_NE(one.find("\nreadme.txt"), std::string::npos);
    std::vector<std::string> many;
    // The message lists the first twenty names, file0 to file19, and counts the rest: 25 - 20
    // gives "and 5 more."
    for (int i = 0; i < 25; ++i) many.push_back("/docs/file" + std::to_string(i) + ".doc");
    const std::string text = me::notAddedMessage(many);
    EXPECT_EQ(text.rfind("These files were not added", 0), 0u) << text;
    EXPECT_NE(text.find("\nfile19.doc"), std::string::npos);
    EXPECT_EQ(text.find("\nfile20.doc"), std::string::npos);
    EXPECT_NE(text.find("and 5 more."), std::string::npos) << text;
}

TEST(MediaPage, AddingAMixedSetSavesKindsAndSizes) {
    Page p;
    const fs::path dir = p.d.scratch.path();
    const std::string clip = (dir / "clip.avi").string();
    const std::string cmd =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=10 -t 1 -c:v mjpeg "
        "-pix_fmt yuvj420p '" +
        clip + "' >/dev/null 2>&1";
    // Tells whether a real clip could be made; the expectations for the second entry depend on it.
    const bool haveClip = std::system(cmd.c_str()) == 0;
    // The clips go through the real player here.
    p.m.clipMeter = p.realClipMeter;
    // Has the extension of a clip but no clip inside, so it is still added as a video and only its
    // measuring fails.
    writeFile(dir / "broken.MPG", "not a clip at all");
    const std::string picture = makePictureFile(dir / "Holiday.Photo.JPEG", 40, 30);
    // Without ffmpeg the second entry names a file that is not there, so a missing clip is tried
    // in place of a real one.
    p.add({picture, haveClip ? clip : (dir / "broken.avi").string(), (dir / "broken.MPG").string(),
           makeFlash(dir / "movie.swf", 11000, 8000)});

    const auto& request = p.d.prompt.fileRequests.at(0);
    EXPECT_TRUE(request.multiSelect);
    EXPECT_TRUE(request.mustExist);
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.filter, me::mediaFilter());
    EXPECT_EQ(p.m.lstPicture->topLevelItemCount(), 4);
    EXPECT_EQ(p.m.lstPicture->topLevelItem(0)->text(0).toStdString(), "Holiday.Photo.JPEG");
    EXPECT_EQ(p.m.lstPicture->topLevelItem(0)->text(1).toStdString(), dir.string() + "/");
    // The new entries are not selected, so adding does not change which record the editors show.
    EXPECT_TRUE(p.m.lstPicture->selectedItems().isEmpty());

    // Saved and read back, so the values are checked as they stand in the project file.
    const auto ini = p.d.save();
    struct Want {
        const char* section;
        const char* style;
        const char* w;
        const char* h;
    };
    // Pictures get no size, so those columns are null and skipped. A clip that cannot be measured
    // is stored as 320 x 240, and the Flash movie's 11000 x 8000 twips as 550 x 400.
    const Want wants[] = {
        {"Pic1", "0", nullptr, nullptr},
        {"Pic2", "1", haveClip ? "176" : "320", haveClip ? "144" : "240"},
        {"Pic3", "1", "320", "240"},
        {"Pic4", "1", "550", "400"},
    };
    for (const auto& w : wants) {
        EXPECT_EQ(ini.readString(w.section, "MediaStyle", ""), w.style) << w.section;
        if (w.w) {
            EXPECT_EQ(ini.readString(w.section, "VideoOW", ""), w.w) << w.section;
            EXPECT_EQ(ini.readString(w.section, "VideoOH", ""), w.h) << w.section;
        }
    }
    // Only the last extension is cut off, so the dot inside the name stays.
    EXPECT_EQ(p.rec(0).Caption, "Holiday.Photo");
    EXPECT_EQ(p.rec(0).CapFont, project::defaultCaptionFont());
    EXPECT_EQ(ini.readString("Settings", "IsIncludeFlash", ""), "1");
    // Skipped only at the end, so everything above has been checked even without a real clip.
    if (!haveClip) GTEST_SKIP() << "ffmpeg could not make a clip: measured only the broken ones";
}

TEST(MediaPage, EditsShowInThePreviewAsTheRecordSays) {
    Page p;
    const std::string file = makePictureFile(p.d.scratch / "a.png", 160, 120);
    p.add({file});
    p.select({0});
    TMediaPanel& m = p.m;
    // One selected row makes its record the current one; the editors below write to it.
    ASSERT_EQ(m.CurrentMedia, &p.rec(0)) << ::testing::PrintToString(p.d.prompt.texts());
    EXPECT_EQ(m.cbxPicPos->currentText().toStdString(), "Top Left");
    EXPECT_EQ(m.cbxPicSizeRef->currentText().toStdString(), "Screen");
    // Compared once before any edit, so a difference found later comes from the edits.
    EXPECT_EQ(differing(p.window(), expectedPreview(p.preview(), p.rec(0), loaded(file))), 0);

    p.choose(m.cbxPicSize, 2);
    EXPECT_TRUE(m.edtPicSizeHor->isEnabled());
    p.type(m.edtPicSizeHor, QStringLiteral("30"));
    // Has a decimal part, to show that it is kept and saved as "25.5".
    p.type(m.edtPicSizeVer, QStringLiteral("25.5"));
    p.choose(m.cbxPicSizeRef, 1);  // "Original"
    p.choose(m.cbxPicPos, 9);      // "User Define"
    p.type(m.edtPicPosHor, QStringLiteral("40"));
    p.type(m.edtPicPosVer, QStringLiteral("150"));  // set by code above the range: taken as 100
    EXPECT_EQ(m.edtPicPosVer->text().toStdString(), "100.00");
    p.type(m.edtPicPosVer, QStringLiteral("10"));
    m.memCaption->setPlainText(QStringLiteral("Two\nlines"));
    // Setting the text is not a key press, so the handler is called as typing would; the caption
    // is then taken with the apply button.
    m.memCaptionKeyDown();
    m.btnApplyCapClick();
    p.choose(m.cbxCapPos, 6);  // "Bottom Center"
    // A reference, so the checks below see the live record and not a copy.
    const TPicData& r = p.rec(0);
    // The editor's line break becomes the record's two-character one.
    EXPECT_EQ(r.Caption, "Two\r\nlines");
    EXPECT_EQ(differing(p.window(), expectedPreview(p.preview(), r, loaded(file))), 0);

    const auto ini = p.d.save();
    // The file holds the enumerations' values and not the combo positions: "Original" at index 1
    // is saved as 0, and "User Define" for the place at index 9 as 8.
    const std::pair<const char*, const char*> keys[] = {
        {"PicSize", "2"}, {"PicSizeHor", "30"}, {"PicSizeVer", "25.5"}, {"PicSizeRef", "0"},
        {"PicPos", "8"},  {"PicPosHor", "40"},  {"PicPosVer", "10"},    {"CapPos", "6"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(ini.readString("Pic1", key, ""), value) << key;

    // An empty box is not applied: the conversion error, no change.
    p.d.prompt.messages.clear();
    p.type(m.edtPicSizeHor, QString());
    EXPECT_EQ(p.d.prompt.messages.size(), 1u);
    // Still the 30 typed earlier, so the refused text has not set the width to zero.
    EXPECT_FLOAT_EQ(r.PicSizeHor, 30);
}

TEST(MediaPage, PrepictureStopKeepsItsModeWhileItsNumbersChange) {
    Page p;
    p.add({makePictureFile(p.d.scratch / "a.png", 160, 120)});
    p.select({0});
    TMediaPanel& m = p.m;
    p.choose(m.cbxPicPos, 0);
    // This mode also uses the two numbers, so the boxes stay enabled and editing them must not
    // switch the place to "User Define".
    EXPECT_EQ(p.rec(0).PicPos, poCurrent);
    EXPECT_TRUE(m.edtPicPosHor->isEnabled());
    p.type(m.edtPicPosHor, QStringLiteral("50"));
    EXPECT_EQ(p.rec(0).PicPos, poCurrent);
    EXPECT_FLOAT_EQ(p.rec(0).PicPosHor, 50);
    // The number is a share of the preview's width, so 50 puts the left edge in the middle.
    EXPECT_EQ(p.preview().MediaRectRef().left, p.preview().Width() / 2);

    // Dragging the body in the preview, partly off its left edge: new
    // numbers, same mode.
    TCustomTrPic& pic = p.preview();
    const gfx::Rect before = pic.MediaRectRef();
    const int x = before.left + 5, y = before.top + 5;
    // Pressed five pixels inside the corner, so the body is taken and not a size handle.
    pic.MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    pic.MouseMove(ssLeft, x - 200, y + 20);
    pic.MouseUp(TMouseButton::mbLeft, 0, x - 200, y + 20);
    EXPECT_EQ(p.rec(0).PicPos, poCurrent);
    EXPECT_EQ(m.cbxPicPos->currentIndex(), 0);
    // The drag moves the left edge by 200 pixels, and the result is stored in percent. In a
    // preview 300 wide the edge goes from 150 to -50, which gives -16.67; negative values are
    // allowed here although the boxes refuse them from the keyboard.
    EXPECT_FLOAT_EQ(p.rec(0).PicPosHor, (before.left - 200) * 100.0f / pic.Width());
    EXPECT_EQ(m.edtPicPosHor->text(), me::formatPercent(p.rec(0).PicPosHor));
    // A place off the screen is shown as it is, without a word.
    QCoreApplication::processEvents();
    // Checked after waiting events have run, so a late complaint about the number outside the
    // box's range would be seen.
    EXPECT_TRUE(p.d.prompt.messages.empty()) << p.d.prompt.texts().front();

    // A size handle of a centred record: both become "User Define".
    p.choose(m.cbxPicPos, 2);
    // A copy taken before the drag, to compare the width with afterwards.
    const gfx::Rect r = pic.MediaRectRef();
    pic.MouseDown(TMouseButton::mbLeft, ssLeft, r.right, r.bottom);
    pic.MouseMove(ssLeft, r.right + 30, r.bottom + 10);
    pic.MouseUp(TMouseButton::mbLeft, 0, r.right + 30, r.bottom + 10);
    // Pulling a handle fixes both size and place, so both modes change, unlike the move above,
    // which kept its mode.
    EXPECT_EQ(p.rec(0).PicSize, psUser);
    EXPECT_EQ(p.rec(0).PicPos, poUser);
    EXPECT_EQ(m.cbxPicSize->currentIndex(), 2);
    EXPECT_EQ(m.cbxPicPos->currentIndex(), 9);
    EXPECT_TRUE(m.edtPicSizeHor->isEnabled());
    // Only the right and bottom edges were pulled: 30 pixels to the right make the body exactly 30
    // wider.
    EXPECT_EQ(pic.MediaRectRef().width(), r.width() + 30);
}

TEST(MediaPage, MultiSelectionShowsThePagesOfItsKindsAndEditsEverySelectedRecord) {
    Page p;
    const std::string a = makePictureFile(p.d.scratch / "a.png", 40, 30);
    // Row 1 is the only movie; rows 0, 2 and 3 use the same picture file but have records of their
    // own.
    p.add({a, (p.d.scratch / "v.avi").string(), a, a});
    TMediaPanel& m = p.m;
    p.select({0});
    p.select({0, 2});
    // With several rows there is no single current record, so the preview is empty while the
    // editors still write to each selected one.
    EXPECT_EQ(m.CurrentMedia, nullptr);
    EXPECT_TRUE(p.preview().MediaBitmapRef().empty());
    for (QWidget* w : {m.pgePicMask, m.pgePicEffects, m.pgePicMisc, m.pgePicCap}) EXPECT_TRUE(m.pageShown(w));
    for (QWidget* w : {m.pgePicShape, m.pgePicVideo}) EXPECT_FALSE(m.pageShown(w));

    m.trkShowSpeed->setValue(20);
    p.choose(m.cbxShowInStyle, 5);
    EXPECT_EQ(p.rec(0).ShowSpeed, 20);
    EXPECT_EQ(p.rec(2).ShowSpeed, 20);
    // Row 3 was not selected and keeps the value it was added with, which shows that the edit does
    // not reach every picture.
    EXPECT_EQ(p.rec(3).ShowSpeed, 1);
    // Index 5 stands for style 4, because index 0 is Random and is stored as -1.
    EXPECT_EQ(p.rec(0).ShowInStyle, 4);
    EXPECT_EQ(p.rec(2).ShowInStyle, 4);
    EXPECT_EQ(p.rec(3).ShowInStyle, -1);
    EXPECT_TRUE(p.preview().MediaBitmapRef().empty());

    // Every kind: all pages. Video only: the reverse of pictures only.
    m.Selectallpictures1Click();
    // Row 1 is left out because it is a movie.
    EXPECT_EQ(m.selectedRows(), (std::vector<int>{0, 2, 3}));
    p.select({0, 1});
    // A mixed selection shows the pages of both kinds.
    for (QWidget* w : {m.pgePicMask, m.pgePicShape, m.pgePicVideo}) EXPECT_TRUE(m.pageShown(w));
    m.Selectallvideoflash1Click();
    EXPECT_EQ(m.selectedRows(), (std::vector<int>{1}));
    EXPECT_FALSE(m.pageShown(m.pgePicMask));
    EXPECT_TRUE(m.pageShown(m.pgePicVideo));
}

TEST(MediaPage, OutOfRangeTypingIsRefusedWithItsMessage) {
    Page p;
    p.add({makePictureFile(p.d.scratch / "a.png", 40, 30)});
    p.select({0});
    TMediaPanel& m = p.m;
    p.choose(m.cbxPicSize, 2);
    p.choose(m.cbxPicPos, 9);
    struct Case {
        TEditBoxConv* box;
        const char* typed;
        const char* stays;
        const char* message;
    };
    // Each keystroke is judged by itself. With a limit of 500, "6" and "60" pass and the last 0 is
    // taken back, leaving "60"; a place goes only up to 100, so "150" stops at "15". Spaces and
    // letters are removed without a message.
    const Case cases[] = {
        {m.edtPicSizeHor, "600", "60", "The edtPicSizeHor value is out of range."},
        {m.edtPicPosVer, "150", "15", "The edtPicPosVer value is out of range."},
        {m.edtPicSizeVer, "1 ", "1", nullptr},
        {m.edtPicPosHor, "7x", "7", nullptr},
    };
    for (const auto& c : cases) {
        p.d.prompt.messages.clear();
        c.box->clear();
        // The keys are checked as they are typed, so the box gets the focus first, as it would
        // have with a user.
        c.box->setFocus();
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(c.box->text().toStdString(), c.stays) << c.typed;
        if (c.message) {
            ASSERT_EQ(p.d.prompt.messages.size(), 1u) << c.typed;
            EXPECT_EQ(p.d.prompt.messages[0].title, "User Input Error");
            // The message names the box by its object name, so renaming a box changes what the
            // user reads.
            EXPECT_EQ(p.d.prompt.messages[0].text, c.message);
            EXPECT_EQ(p.d.prompt.messages[0].kind, MessageKind::Error);
        } else {
            EXPECT_TRUE(p.d.prompt.messages.empty()) << c.typed;
        }
    }
    // Enter takes what was typed.
    m.edtPicSizeHor->clear();
    QTest::keyClicks(m.edtPicSizeHor, QStringLiteral("42"));
    QTest::keyClick(m.edtPicSizeHor, Qt::Key_Return);
    // Until Enter the record still held the old number; typing alone only passes the checks.
    EXPECT_FLOAT_EQ(p.rec(0).PicSizeHor, 42);
}

TEST(MediaPage, MaskPresetsOpacityAndNone) {
    Page p;
    const std::string file = makePictureFile(p.d.scratch / "a.png", 160, 120);
    p.add({file});
    p.select({0});
    TMediaPanel& m = p.m;
    p.d.ctx.doc.Modified = false;
    m.chkPicFloat->click();
    // Sets up the conflict: a floating picture, which choosing a mask must undo.
    ASSERT_TRUE(p.rec(0).IsPicFloat);

    // A preset: stored by index and path, floating off, the preview masked.
    p.choose(m.cbxPresetMask, 2);
    const TPicData& r = p.rec(0);
    EXPECT_TRUE(r.Masked);
    EXPECT_EQ(r.MaskedIndex, 2);
    // Index 0 is "None" and index 1 the user's own file, so the presets start at index 2 with
    // Mask1.
    EXPECT_EQ(fs::path(r.MaskedFileName), p.d.ctx.paths.resDir / "mask" / "Mask1.jpg");
    // Floating and masking exclude each other, so each choice switches the other one off, in the
    // record as well as in the check box.
    EXPECT_FALSE(r.IsPicFloat);
    EXPECT_FALSE(m.chkPicFloat->isChecked());
    EXPECT_TRUE(m.trkOpacityMask->isEnabled());
    const TPicture mask = loaded(r.MaskedFileName);
    // The same record with only the mask switched off, made on a copy so that the real one is not
    // touched.
    const gfx::Bitmap plain = expectedPreview(
        p.preview(),
        [&] {
            TPicData unmasked = r;
            unmasked.Masked = false;
            return unmasked;
        }(),
        loaded(file));
    EXPECT_EQ(differing(p.window(), expectedPreview(p.preview(), r, loaded(file), mask)), 0);
    // The match above would also hold if the mask were ignored on both sides; this shows that it
    // really changes the picture.
    EXPECT_GT(differing(p.window(), plain), 100);

    // Opacity on release of the bar.
    m.trkOpacityMask->setValue(100);
    // Moving the bar does not store the value yet; its release handler does, so it is called here.
    m.trkOpacityMaskRelease();
    EXPECT_EQ(r.Opacity, 100);
    EXPECT_EQ(p.preview().PicOpacity(), 100);
    EXPECT_EQ(differing(p.window(), expectedPreview(p.preview(), r, loaded(file), mask)), 0);
    const auto ini = p.d.save();
    EXPECT_EQ(ini.readString("Pic1", "Masked", ""), "1");
    EXPECT_EQ(ini.readString("Pic1", "MaskedIndex", ""), "2");
    EXPECT_EQ(ini.readString("Pic1", "Opacity", ""), "100");
    // The mask counter in the project file follows the one record that uses a mask.
    EXPECT_EQ(ini.readString("AppInfo", "MskCount", ""), "1");

    // Checking "Float picture:" takes the mask away again.
    m.chkPicFloat->click();
    EXPECT_EQ(m.cbxPresetMask->currentIndex(), 0);
    EXPECT_FALSE(r.Masked);
    // The opacity goes back to fully opaque together with the mask, which is why the preview can
    // match the plain picture again.
    EXPECT_EQ(r.Opacity, 255);
    EXPECT_EQ(r.MaskedIndex, 2);  // kept for a later choice
    EXPECT_FALSE(m.trkOpacityMask->isEnabled());
    EXPECT_EQ(differing(p.window(), plain), 0);

    // "None" with the mask chosen again: the same as above.
    p.choose(m.cbxPresetMask, 10);
    // Index 10 less one is the number of the preset file.
    EXPECT_EQ(fs::path(r.MaskedFileName).filename(), "Mask9.jpg");
    p.choose(m.cbxPresetMask, 0);
    EXPECT_FALSE(r.Masked);
    EXPECT_EQ(differing(p.window(), plain), 0);
}

TEST(MediaPage, MissingPresetsAndBadUserFilesAreReported) {
    Page p;
    // A program folder whose res/ lacks the fourth preset of each kind.
    const fs::path res = p.d.scratch / "res";
    for (const char* sub : {"mask", "shape"}) fs::create_directories(res / sub);
    fs::copy_file(p.d.ctx.paths.resDir / "mask" / "Mask3.jpg", res / "mask" / "Mask3.jpg");
    // Switched before anything is chosen, so the panel looks for its presets in the copied folder.
    p.d.ctx.paths.resDir = res;
    const std::string bad = (p.d.scratch / "bad.png").string();
    writeFile(bad, "not a picture");
    p.add({makePictureFile(p.d.scratch / "a.png", 40, 30), (p.d.scratch / "v.avi").string()});
    TMediaPanel& m = p.m;
    // Shapes belong to movies, so the clip is selected for this part.
    p.select({1});
    p.d.ctx.doc.Modified = false;
    // A whole copy, so any field changed by the failed choice would be noticed.
    const TPicData before = p.rec(1);
    p.choose(m.cbxPresetShape, 5);
    EXPECT_EQ(p.d.prompt.texts().back(),
              "The shape file ''" + (res / "shape" / "Shape4.bmp").string() + "'' had lost, please check it.");
    EXPECT_EQ(p.rec(1), before);
    // A choice that could not be carried out is no edit, so it must not lead to a question about
    // saving.
    EXPECT_FALSE(p.d.ctx.doc.Modified);

    // A user mask that is no picture: reported, the editors back at "None",
    // the record keeps the file it was given.
    p.select({0});
    // Index 1 opens the file dialog, which gets this path.
    p.d.prompt.files.push_back(bad);
    p.choose(m.cbxPresetMask, 1);
    EXPECT_EQ(p.d.prompt.fileRequests.back().folder, (res / "mask").string());
    EXPECT_EQ(p.d.prompt.texts().back(), "Unknown file type or corrupted file.");
    // The editors and the record differ here on purpose: the boxes show no mask, while the record
    // below still names the file and index 1.
    EXPECT_EQ(m.cbxPresetMask->currentIndex(), 0);
    EXPECT_TRUE(m.edtUserMask->text().isEmpty());
    EXPECT_EQ(p.rec(0).MaskedFileName, bad);
    EXPECT_EQ(p.rec(0).MaskedIndex, 1);

    // Cancelling the dialog changes nothing.
    const TPicData kept = p.rec(0);
    // No file is queued, so the dialog comes back as cancelled.
    p.choose(m.cbxPresetMask, 1);
    EXPECT_EQ(p.rec(0), kept);
}

TEST(MediaPage, MoviesShowAsAStandInOfTheirSize) {
    Page p;
    p.add({(p.d.scratch / "v.avi").string()});
    p.select({0});
    const TPicture& still = p.preview().Picture();
    ASSERT_TRUE(hasGraphic(still));
    // The size is the one measured when the clip was added, 64 x 48 from the page's table, and not
    // that of the placeholder picture.
    EXPECT_EQ(still->width(), 64);
    EXPECT_EQ(still->height(), 48);
    const gfx::Bitmap placeholder = media::loadPicture(p.d.ctx.paths.resDir / "video.bmp").value();
    // The middle is not white, so the placeholder was drawn and not the empty box tested below.
    EXPECT_NE(still->at(32, 24) | kOpaque, kOpaque | 0xFFFFFFu);

    // Without the placeholder file: a white box in a 2-pixel black frame.
    p.d.ctx.paths.resDir = p.d.scratch / "nothing";
    // Deselected and selected again, because the still is made when the entry becomes current.
    p.select({});
    p.select({0});
    const TPicture& box = p.preview().Picture();
    ASSERT_TRUE(hasGraphic(box));
    // The frame takes columns 0, 1, 62 and 63 of 64 and rows 0, 1, 46 and 47 of 48, so white runs
    // from (2, 2) to (61, 45). The points checked lie on both sides of these edges.
    EXPECT_EQ(box->at(0, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(box->at(1, 47) & 0xFFFFFFu, 0u);
    EXPECT_EQ(box->at(2, 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(box->at(61, 45) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(box->at(62, 45) & 0xFFFFFFu, 0u);
    (void)placeholder;
}

TEST(MediaPage, DeleteAndMoveGiveTheSavedOrder) {
    Page p;
    std::vector<std::string> files;
    for (const char* n : {"a.png", "b.png", "c.png", "d.png"})
        files.push_back(makePictureFile(p.d.scratch / n, 20, 20));
    p.add(files);
    TMediaPanel& m = p.m;
    // Called with nothing selected, so it is refused with a message and moves nothing.
    m.btnMovePicUpClick();
    EXPECT_EQ(p.d.prompt.texts(), std::vector<std::string>{"You must select a media file."});
    p.select({2});
    m.btnMovePicUpClick();  // c before b
    // The selection moves along with the entry, so pressing the button again would move c further
    // up.
    EXPECT_EQ(m.selectedRows(), std::vector<int>{1});
    EXPECT_EQ(m.CurrentMedia, &p.rec(1));
    p.d.ctx.doc.Modified = false;
    p.select({0});
    m.btnMovePicUpClick();  // the first stays first
    // Moving the first entry up changes no order and must not mark the project as modified.
    EXPECT_FALSE(p.d.ctx.doc.Modified);
    p.select({0, 3});
    // On this page a move needs exactly one selected row. The full-screen panel treats two
    // selected rows differently.
    m.btnMovePicDownClick();  // two selected: nothing
    EXPECT_FALSE(p.d.ctx.doc.Modified);

    // Two to delete: asked, No keeps both, Yes deletes both.
    p.d.prompt.answers = {false, true};
    m.btnDeletePicClick();
    EXPECT_EQ(p.d.ctx.doc.Medias.size(), 4u);
    // The list was a, c, b, d and rows 0 and 3 are selected, so c and b stay.
    m.btnDeletePicClick();
    EXPECT_EQ(p.d.prompt.questions.size(), 2u);
    EXPECT_EQ(p.d.prompt.questions[0], "Are you sure you want to delete all selected medias?");
    // No is the preselected button, so pressing Enter by mistake deletes nothing.
    EXPECT_EQ(p.d.prompt.questionDefaults, std::vector<DefaultButton>(2, DefaultButton::No));
    p.select({0});
    // Takes away c, now the first row, and leaves b alone in the list.
    QTest::keyClick(m.lstPicture, Qt::Key_Delete);  // one: no question
    EXPECT_EQ(p.d.prompt.questions.size(), 2u);
    EXPECT_EQ(m.CurrentMedia, nullptr);
    EXPECT_EQ(m.lstPicture->topLevelItemCount(), 1);
    const auto ini = p.d.save();
    EXPECT_EQ(ini.readString("AppInfo", "PicCount", ""), "1");
    // The saved section is numbered afresh: b is Pic1 although it was added second.
    EXPECT_EQ(ini.readString("Pic1", "PicFileName", ""), files[1]);
    EXPECT_EQ(m.lstPicture->topLevelItem(0)->text(0).toStdString(), "b.png");

    p.select({0});
    m.btnDeletePicClick();
    // With the last entry gone there is nothing to edit, so the property pages are hidden.
    EXPECT_TRUE(m.tabPicProperty->isHidden());
    EXPECT_TRUE(p.preview().MediaBitmapRef().empty());
}

TEST(MediaPage, ACaptionFontChosenOrLoadedGoesToTheNextMedia) {
    Page p;
    const std::string a = makePictureFile(p.d.scratch / "a.png", 20, 20);
    p.add({a});
    TMediaPanel& m = p.m;
    m.btnCapFontClick();
    EXPECT_EQ(p.d.prompt.texts(), std::vector<std::string>{"You must select a media file."});
    p.select({0});
    gfx::Font times = project::defaultCaptionFont();
    times.name = "Times New Roman";
    times.color = 0x000000FF;
    times.style = gfx::fsUnderline | gfx::fsStrikeOut;
    gfx::Font offered;
    // Replaces the font dialog: it notes the font it was offered and returns the new one as if it
    // had been confirmed.
    m.fontChooser = [&](const gfx::Font& f) {
        offered = f;
        return std::optional<gfx::Font>(times);
    };
    m.btnCapFontClick();
    // The dialog has to start from the font of the selected record.
    EXPECT_EQ(offered, project::defaultCaptionFont());
    EXPECT_EQ(p.rec(0).CapFont, times);
    EXPECT_EQ(p.preview().CapFont(), times);
    p.add({a});
    // The new entry takes the font chosen last and not the default one, although it is the same
    // file.
    EXPECT_EQ(p.rec(1).CapFont, times);
    const auto ini = p.d.save();
    EXPECT_EQ(ini.readString("Pic1", "CapFont_Style", ""), "3");
    EXPECT_EQ(ini.readString("Pic1", "CapFont_Color", ""), "000000FF");
}

}  // namespace
}  // namespace qv::designer

namespace qv::designer {
namespace {

using namespace qvtest;

TEST(MediaPage, TwoPanelsShareTheRecordsWithOneOwner) {
    // The full-screen panel is a second instance over the same records: an
    // edit there is the main list's edit, a deletion there leaves the main
    // list nothing that points at the deleted record.
    Page p;
    const std::string a = makePictureFile(p.d.scratch / "a.png", 30, 20);
    const std::string b = makePictureFile(p.d.scratch / "b.png", 30, 20);
    p.add({a, b});
    p.select({0});
    ASSERT_EQ(p.m.CurrentMedia, &p.rec(0));
    // The page is its parent and deletes it, so it must not be deleted here.
    auto* other = new engine::qt::TTrPicWidget(&p.page);
    TMediaPanel full(p.d.ctx, other, TMediaPanelPolicy::fullScreenPanel());
    // A panel does not read the records when it is built in this way; its list has to be filled
    // first.
    full.fillList();
    EXPECT_EQ(full.chkFlashMouse->text().toStdString(), "Flash movie can be controled by mouse.");
    full.lstPicture->topLevelItem(0)->setSelected(true);
    full.trkShowSpeed->setValue(33);
    // Read through the document, so the edit went to the shared record and not to a copy in the
    // second panel.
    EXPECT_EQ(p.rec(0).ShowSpeed, 33);
    // The full-screen panel asks for a selection where the main one is silent.
    full.lstPicture->clearSelection();
    p.choose(full.cbxPicSize, 1);
    EXPECT_EQ(p.d.prompt.texts().back(), "You must select a media file.");

    full.lstPicture->topLevelItem(0)->setSelected(true);
    full.btnDeletePicClick();
    // Builds the main list again from the records, as is needed after another panel has removed
    // one; the pointer to the deleted record must be gone afterwards.
    p.m.fillList();
    EXPECT_EQ(p.m.CurrentMedia, nullptr);
    ASSERT_EQ(p.m.lstPicture->topLevelItemCount(), 1);
    EXPECT_EQ(p.m.lstPicture->topLevelItem(0)->text(0).toStdString(), "b.png");
    EXPECT_EQ(p.rec(0).PicFileName, b);
}

TEST(MediaPage, AMovieSizeFromTheFileTooLargeToShowIsReported) {
    Page p;
    p.add({(p.d.scratch / "v.avi").string()});
    // Set after adding, since adding stores the measured 64 x 48. A still of this size cannot be
    // made.
    p.rec(0).VideoOW = 2000000000;
    p.rec(0).VideoOH = 2000000000;
    p.select({0});
    EXPECT_EQ(p.d.prompt.texts(), std::vector<std::string>{"Unknown picture file type or corrupted picture file."});
    // The entry does not become current when its still fails, so the editors cannot write to
    // something that is not shown.
    EXPECT_EQ(p.m.CurrentMedia, nullptr);
    EXPECT_TRUE(p.preview().MediaBitmapRef().empty());
}

// Run mode plays what is selected: transitions on the engine's threads,
// movies through a recording player.

bool near(Pixel p, QColor c) {
    // Allows each channel to be off by 8, so small rounding differences in drawing do not matter
    // while red and green stay far apart.
    const auto d = [](int a, int b) { return std::abs(a - b) <= 8; };
    return d((p >> 16) & 0xFF, c.red()) && d((p >> 8) & 0xFF, c.green()) && d(p & 0xFF, c.blue());
}

// Waits until the preview has no transition and no float left.
bool settled(Page& p) {
    // Both are needed, since a transition may be over while a worker thread still runs. The wait
    // gives up and returns false in the end, so callers have to check the result.
    return waitFor([&] { return !p.preview().Showing() && !p.preview().HasWorkerThreads(); }, 10000);
}

bool toolShown(TMediaPanel& m, QWidget* w) {
    // A widget placed in a tool bar is shown and hidden through the action that holds it, so the
    // action is asked. A widget that is not in the bar counts as not shown.
    for (QAction* a : m.tbrMedias->actions())
        if (m.tbrMedias->widgetForAction(a) == w) return a->isVisible();
    return false;
}

// A page whose preview plays movies through a recording player.
struct Played : Page {
    // A member of the derived type is destroyed before the Page under it, so the preview must let
    // go of it in the destructor below.
    testing::FakeMediaService service;
    Played() { preview().SetMediaService(&service); }
    ~Played() {
        // Playing is stopped while the service is still attached, and only then is it taken away.
        preview().StopMedia();
        preview().SetMediaService(nullptr);
    }
};

TEST(MediaRunMode, PicturesArriveWithTheirTransitionsAndOneThatDoesNotClearStaysBehind) {
    const QColor red(200, 40, 40), green(40, 200, 40);
    for (const bool clears : {false, true}) {
        SCOPED_TRACE(clears ? "clears the screen" : "keeps the screen");
        Page p;
        TMediaPanel& m = p.m;
        p.add({makePictureFile(p.d.scratch / "a.png", 160, 120, red),
               makePictureFile(p.d.scratch / "b.png", 160, 120, green)});
        // Style 0 has no steps, so both pictures arrive and leave at once and only their places
        // and the clearing flag decide what is on screen.
        for (int i : {0, 1}) {
            p.rec(i).ShowInStyle = 0;
            p.rec(i).ShowOutStyle = 0;
        }
        p.rec(0).ShowSpeed = 7;
        // Puts the second picture in the opposite corner, so it cannot cover the first one.
        p.rec(1).PicPos = poBottomRight;
        p.rec(1).IsClsBeforeNext = clears;

        // Two selected: run mode starts with nothing selected and nothing shown.
        p.select({0, 1});
        m.btnRunOrEditPicClick();
        ASSERT_TRUE(m.RunMode);
        EXPECT_TRUE(m.selectedRows().empty());
        EXPECT_TRUE(p.preview().MediaBitmapRef().empty());
        EXPECT_EQ(m.lstPicture->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_TRUE(m.tabPicProperty->isHidden());
        EXPECT_EQ(m.btnRunOrEditPic->toolTip().toStdString(), "Switch to edit mode.");
        // The buttons have different types, and a braced list in a loop needs one common type,
        // hence the casts.
        for (QWidget* w : {static_cast<QWidget*>(m.btnAddPic), static_cast<QWidget*>(m.btnWinOrScrPic),
                           static_cast<QWidget*>(m.btnRandomPic), static_cast<QWidget*>(m.btnClearBg)})
            EXPECT_FALSE(toolShown(m, w)) << w->objectName().toStdString();
        EXPECT_TRUE(toolShown(m, m.panPlayVideoProgress));

        p.select({0});
        EXPECT_TRUE(p.preview().Showing());
        ASSERT_TRUE(settled(p));
        // The show-in took the record's own speed.
        EXPECT_EQ(p.preview().ShowSpeed(), 7);
        const gfx::Rect a = p.preview().MediaRectRef();
        // Two pixels inside the corner is still outside the darker square, so the file's own
        // colour is read.
        EXPECT_TRUE(near(p.window().at(a.left + 2, a.top + 2), red));

        p.select({1});
        ASSERT_TRUE(settled(p));
        const gfx::Rect b = p.preview().MediaRectRef();
        // If the two overlapped, the point read from the first picture could be covered by the
        // second and the check below would prove nothing.
        ASSERT_FALSE(a.intersects(b));
        const gfx::Bitmap shown = p.window();
        EXPECT_TRUE(near(shown.at(b.left + 2, b.top + 2), green));
        // The first picture's colour is still there exactly when the record says not to clear.
        EXPECT_EQ(near(shown.at(a.left + 2, a.top + 2), red), !clears);
        EXPECT_EQ(m.CurrentMedia, &p.rec(1));
        EXPECT_TRUE(p.d.prompt.messages.empty()) << p.d.prompt.texts().front();

        // Back in edit mode: the entry stays selected, still, with its editors.
        m.btnRunOrEditPicClick();
        EXPECT_FALSE(m.RunMode);
        // The entry played last stays selected, while entering run mode with two selected had
        // dropped the selection.
        EXPECT_EQ(m.selectedRows(), std::vector<int>{1});
        EXPECT_EQ(m.lstPicture->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_FALSE(m.tabPicProperty->isHidden());
        EXPECT_EQ(m.cbxPicPos->currentText().toStdString(), "Bottom Right");
        EXPECT_TRUE(p.preview().MediaEditMode());
        EXPECT_FALSE(toolShown(m, m.panPlayVideoProgress));
        EXPECT_TRUE(toolShown(m, m.btnAddPic));
        // Outlines of run mode are gone.
        EXPECT_FALSE(near(p.window().at(a.left + 2, a.top + 2), red));
    }
}

TEST(MediaRunMode, TheSelectionHoldsWhileATransitionRuns) {
    Page p;
    TMediaPanel& m = p.m;
    const std::string a = makePictureFile(p.d.scratch / "a.png", 160, 120);
    p.add({a, a});
    // A style with steps, so the transition lasts long enough to try changing the selection.
    p.rec(0).ShowInStyle = 1;
    m.btnRunOrEditPicClick();
    p.select({0});
    ASSERT_TRUE(p.preview().Showing());
    // Code and a click on the other row alike are refused.
    p.select({1});
    const QRect row = m.lstPicture->visualItemRect(m.lstPicture->topLevelItem(1));
    QTest::mouseClick(m.lstPicture->viewport(), Qt::LeftButton, {}, row.center());
    // Row 0 is still the only one selected, so neither attempt had even a partial effect.
    EXPECT_EQ(m.selectedRows(), std::vector<int>{0});
    EXPECT_EQ(m.CurrentMedia, &p.rec(0));

    ASSERT_TRUE(settled(p));
    // The same click works once the transition is over, so it was refused only because of the
    // transition.
    QTest::mouseClick(m.lstPicture->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(m.selectedRows(), std::vector<int>{1});
    EXPECT_EQ(m.CurrentMedia, &p.rec(1));
    ASSERT_TRUE(settled(p));
}

TEST(MediaRunMode, AClipStartsAfterTheShowOutAndItsBarFollowsSeeksAndLoops) {
    Played p;
    TMediaPanel& m = p.m;
    p.add({makePictureFile(p.d.scratch / "a.png", 160, 120), (p.d.scratch / "v.avi").string()});
    // Gives the picture a show-out with steps, which the clip has to wait for.
    p.rec(0).ShowOutStyle = 1;
    m.btnRunOrEditPicClick();
    p.select({0});
    ASSERT_TRUE(settled(p));

    p.select({1});
    ASSERT_NE(p.service.player, nullptr);
    EXPECT_TRUE(m.VideoAwaitsShowOut);
    EXPECT_TRUE(p.preview().Showing());
    // The player exists already but has been told nothing, so no frame of the clip can cover the
    // running show-out.
    EXPECT_EQ(p.service.player->calls, std::vector<std::string>{});
    EXPECT_FALSE(m.trkPlayVideoProgress->isEnabled());
    // The end of the show-out is what starts the clip; nothing else is pressed in between.
    ASSERT_TRUE(settled(p));
    EXPECT_FALSE(m.VideoAwaitsShowOut);
    EXPECT_EQ(p.service.player->calls, (std::vector<std::string>{"open", "play"}));
    EXPECT_EQ(p.service.player->file, p.rec(1).PicFileName);
    EXPECT_TRUE(p.preview().HostPanel().Visible);
    EXPECT_TRUE(m.trkPlayVideoProgress->isEnabled());

    // The bar follows the movie...
    p.service.player->position = 3;
    // The fake timer runs only when told to, so the bar is updated exactly here: frame 3 of 10
    // gives 30.
    p.service.timer->fire();
    EXPECT_EQ(m.trkPlayVideoProgress->value(), 30);
    // ...except while the user holds it; letting it go seeks there.
    const QPoint handle = m.trkPlayVideoProgress->rect().center();
    QTest::mousePress(m.trkPlayVideoProgress, Qt::LeftButton, {}, handle);
    EXPECT_TRUE(m.ProgressDragging);
    // Read after the press, because pressing may itself move the bar.
    const int held = m.trkPlayVideoProgress->value();
    p.service.player->position = 9;
    p.service.timer->fire();
    // The movie went on to frame 9, but the bar must not be pulled from under the user's hand.
    EXPECT_EQ(m.trkPlayVideoProgress->value(), held);
    m.trkPlayVideoProgress->setValue(50);
    // The seek belongs to the release: 50 percent of 10 frames is frame 5.
    QTest::mouseRelease(m.trkPlayVideoProgress, Qt::LeftButton, {}, handle);
    EXPECT_FALSE(m.ProgressDragging);
    EXPECT_EQ(p.service.player->position, 5) << "released at 50% of 10 frames";
    // At its end the movie starts again.
    p.service.player->calls.clear();
    p.service.player->position = p.service.player->length;
    p.service.timer->fire();
    EXPECT_EQ(m.trkPlayVideoProgress->value(), 100);
    // Rewinding comes before playing, because the movie stands at its last frame.
    EXPECT_EQ(p.service.player->calls, (std::vector<std::string>{"rewind", "play"}));
    EXPECT_TRUE(p.d.prompt.messages.empty()) << p.d.prompt.texts().front();
    p.preview().StopMedia();
}

TEST(MediaRunMode, AFlashMovieIsNamedUnplayableAndBlocksNothing) {
    Played p;
    TMediaPanel& m = p.m;
    // Set before the movie is selected, so the page finds no player for it from the start.
    p.service.flashAvailable = false;
    p.add({makeFlash(p.d.scratch / "movie.swf", 11000, 8000), makePictureFile(p.d.scratch / "a.png", 40, 30)});
    p.select({0});
    m.btnRunOrEditPicClick();
    EXPECT_TRUE(toolShown(m, m.panPlayVideoProgress));
    // The label takes the place of the bar. isHidden asks for the widget's own state, whatever its
    // parents do.
    EXPECT_FALSE(m.labMovieUnavailable->isHidden());
    EXPECT_TRUE(m.trkPlayVideoProgress->isHidden());
    EXPECT_EQ(m.labMovieUnavailable->text().toStdString(), "Flash movies cannot be played here.");
    // The label is the only notice; a message box here would stop the user at each Flash entry.
    EXPECT_TRUE(p.d.prompt.messages.empty());
    p.select({1});
    EXPECT_TRUE(m.labMovieUnavailable->isHidden());
    // The bar comes back with the next entry, so the label does not outlast its movie.
    EXPECT_FALSE(m.trkPlayVideoProgress->isHidden());
    EXPECT_EQ(m.CurrentMedia, &p.rec(1));
    ASSERT_TRUE(settled(p));
}

TEST(MediaRunMode, AClipAfterAPictureNoLongerOnScreenStartsAtOnce) {
    // The picture shown last in edit mode is still the current media, but
    // run mode began with an empty preview: there is nothing to show out.
    Played p;
    TMediaPanel& m = p.m;
    p.add({makePictureFile(p.d.scratch / "a.png", 40, 30), (p.d.scratch / "v.avi").string()});
    p.select({0});
    // Clears the selection only; the current media stays, and that is what the clip must not wait
    // for.
    p.select({});
    m.btnRunOrEditPicClick();
    p.select({1});
    EXPECT_FALSE(m.VideoAwaitsShowOut);
    ASSERT_NE(p.service.player, nullptr);
    // Both calls are there without waiting for anything, since there is no show-out to end.
    EXPECT_EQ(p.service.player->calls, (std::vector<std::string>{"open", "play"}));
}

// Full-screen edit mode: the borderless window, the floating panel over the
// same records, and the keys that drive the mode.
struct FullScreen : Page {
    // The panel keeps its own list and selection but works on the same records as the main page.
    TMediaPanel& panel() { return *page.fullEditCtrl->medias; }
    void key(int k) {
        // Keys go to the native window, as from a keyboard: the full-screen one while it exists,
        // otherwise the page's own, so that keys pressed after leaving can be tested too.
        QWindow* w = page.fullEdit ? page.fullEdit->windowHandle() : page.window()->windowHandle();
        QTest::keyClick(w, Qt::Key(k));
        // Leaving the mode or hiding the panel may be queued, so waiting events are handled before
        // the caller looks.
        QCoreApplication::processEvents();
    }
};

TEST(FullScreenEdit, TheListGoesToThePanelAndComesBackWithItsEdits) {
    FullScreen f;
    std::vector<std::string> files;
    for (const char* n : {"a.png", "b.png", "c.png"}) files.push_back(makePictureFile(f.d.scratch / n, 40, 30));
    f.add(files);
    f.select({1});
    // Adding has set the flag; it is cleared so that only full-screen work can set it again.
    f.d.ctx.doc.Modified = false;
    f.m.btnWinOrScrPic->click();
    ASSERT_TRUE(f.page.inFullScreen());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f.page.fullEdit->geometry(), screen);
    EXPECT_TRUE(f.page.fullEdit->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.page.fullEdit->trpWinPreview->trPic().Width(), screen.width());
    EXPECT_TRUE(f.page.fullEditCtrl->isVisible());
    EXPECT_EQ(f.page.fullEditCtrl->windowTitle().toStdString(), "Full Screen Mode");
    EXPECT_TRUE(f.preview().MediaBitmapRef().empty());
    TMediaPanel& panel = f.panel();
    ASSERT_EQ(panel.lstPicture->topLevelItemCount(), 3);
    // The main list's selection is not taken over, although row 1 was selected there.
    EXPECT_TRUE(panel.selectedRows().empty());
    EXPECT_FALSE(f.d.ctx.doc.Modified);  // the same entries in another list: no edit

    // Edits on the panel: a caption, a deletion, an addition, a move.
    panel.lstPicture->topLevelItem(0)->setSelected(true);
    // The same address as the main document's record, so edits made here need no copying back.
    EXPECT_EQ(panel.CurrentMedia, &f.rec(0));
    panel.memCaption->setPlainText(QStringLiteral("Seen in full"));
    panel.memCaptionKeyDown();
    panel.btnApplyCapClick();
    panel.lstPicture->clearSelection();
    panel.lstPicture->topLevelItem(1)->setSelected(true);
    panel.btnDeletePicClick();
    f.d.prompt.multiFiles.push_back({makePictureFile(f.d.scratch / "d.png", 40, 30)});
    panel.btnAddPicClick();
    panel.lstPicture->topLevelItem(1)->setSelected(true);
    panel.btnMovePicUpClick();

    panel.btnWinOrScrPic->click();
    EXPECT_FALSE(f.page.inFullScreen());
    EXPECT_FALSE(f.page.fullEditCtrl->isVisible());
    EXPECT_EQ(panel.lstPicture->topLevelItemCount(), 0);
    std::vector<std::string> names;
    for (int i = 0; i < f.m.lstPicture->topLevelItemCount(); ++i)
        names.push_back(f.m.lstPicture->topLevelItem(i)->text(0).toStdString());
    // Starting from a, b, c: b is deleted, d is added at the end, and row 1, then c, moves up.
    // That leaves c, a, d.
    EXPECT_EQ(names, (std::vector<std::string>{"c.png", "a.png", "d.png"}));
    EXPECT_TRUE(f.d.ctx.doc.Modified);
    // The caption was given to a when it was at row 0; it has moved with it to row 1.
    EXPECT_EQ(f.rec(1).Caption, "Seen in full");
    EXPECT_TRUE(f.m.selectedRows().empty());
    EXPECT_EQ(f.m.CurrentMedia, nullptr);
    // The main page works on its own preview again.
    f.select({0});
    // Checked because the page's editors must point at its own list again after leaving.
    EXPECT_EQ(f.m.CurrentMedia, &f.rec(0));
    EXPECT_FALSE(f.preview().MediaBitmapRef().empty());
}

TEST(FullScreenEdit, LookingWithoutAChangeLeavesTheProjectUnmodified) {
    FullScreen f;
    f.add({makePictureFile(f.d.scratch / "a.png", 40, 30), makePictureFile(f.d.scratch / "b.png", 40, 30)});
    // Gives a file to compare with and clears the modified flag that adding had set.
    f.d.save();
    const std::string saved = readFile(f.d.ctx.doc.Config.ProjectFile);
    ASSERT_FALSE(f.d.ctx.doc.Modified);
    // Left by the button, by Esc twice (the panel, then the mode), and after
    // looking at each entry and at the run mode.
    struct Way {
        const char* name;
        bool look;
        std::function<void()> leave;
    };
    // Esc has to be pressed twice since the first press only hides the floating panel. The last
    // way is also used to leave straight from run mode.
    const Way ways[] = {
        {"button", false, [&] { f.panel().btnWinOrScrPic->click(); }},
        {"Esc", false, [&] { f.key(Qt::Key_Escape), f.key(Qt::Key_Escape); }},
        {"after looking", true, [&] { f.key(Qt::Key_Escape), f.key(Qt::Key_Escape); }},
    };
    for (const Way& way : ways) {
        f.m.btnWinOrScrPic->click();
        ASSERT_TRUE(f.page.inFullScreen()) << way.name;
        TMediaPanel& panel = f.panel();
        if (way.look) {
            // Showing an entry fills the editors from its record, and that must not count as an
            // edit.
            for (int row : {0, 1}) {
                panel.lstPicture->clearSelection();
                panel.lstPicture->topLevelItem(row)->setSelected(true);
            }
            panel.btnRunOrEditPicClick();
            ASSERT_TRUE(panel.RunMode);
        }
        // Each round starts and ends outside the mode, so the ways do not influence one another.
        way.leave();
        ASSERT_FALSE(f.page.inFullScreen()) << way.name;
        EXPECT_FALSE(f.d.ctx.doc.Modified) << way.name;
        EXPECT_EQ(f.m.lstPicture->topLevelItemCount(), 2) << way.name;
    }
    f.d.save();
    // The whole file is compared byte for byte, so a value changed without setting the flag would
    // show up too.
    EXPECT_EQ(readFile(f.d.ctx.doc.Config.ProjectFile), saved);
}

TEST(FullScreenEdit, EscHidesThePanelThenLeavesAndF11BringsItBack) {
    FullScreen f;
    f.add({makePictureFile(f.d.scratch / "a.png", 40, 30)});
    f.page.enterFullScreen();
    TMediaPanel& panel = f.panel();
    // The panel in run mode, playing the entry.
    panel.lstPicture->topLevelItem(0)->setSelected(true);
    panel.btnRunOrEditPicClick();
    ASSERT_TRUE(panel.RunMode);
    EXPECT_TRUE(panel.panPicProperty->isHidden());
    // Looked up by its object name, so this depends on the name staying as it is.
    EXPECT_TRUE(panel.findChild<QToolBar*>(QStringLiteral("tbrMedias2"))->isHidden());
    f.key(Qt::Key_Escape);
    // The first Esc takes away only the panel; the mode goes on and the panel keeps playing.
    EXPECT_TRUE(f.page.inFullScreen());
    EXPECT_FALSE(f.page.fullEditCtrl->isVisible());
    // Either key brings the panel back. Each round hides it again with Esc, so the next key starts
    // from a hidden panel and the Esc after the loop leaves the mode.
    for (int k : {Qt::Key_F11, Qt::Key_F4}) {
        f.key(k);
        EXPECT_TRUE(f.page.fullEditCtrl->isVisible()) << k;
        f.key(Qt::Key_Escape);
    }
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.page.inFullScreen());
    // Leaving while the panel is in run mode has to reset it, or the next visit would open with
    // its editors hidden.
    EXPECT_FALSE(panel.RunMode);
    EXPECT_FALSE(panel.panPicProperty->isHidden());
    EXPECT_FALSE(panel.findChild<QToolBar*>(QStringLiteral("tbrMedias2"))->isHidden());
    EXPECT_EQ(panel.lstPicture->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The main page comes back with nothing selected, so its editors show no values of an entry.
    EXPECT_EQ(f.m.cbxPicPos->currentIndex(), -1);
    EXPECT_TRUE(f.m.memCaption->toPlainText().isEmpty());
    // Afterwards the keys are the main window's own again.
    for (int k : {Qt::Key_Escape, Qt::Key_F4, Qt::Key_F11}) f.key(k);
    EXPECT_FALSE(f.page.inFullScreen());
    EXPECT_FALSE(f.page.fullEditCtrl->isVisible());
    EXPECT_TRUE(f.d.prompt.messages.empty()) << f.d.prompt.texts().front();
}

TEST(FullScreenEdit, ThePreviewTakesTheBackgroundDrawnForTheWholeScreen) {
    FullScreen f;
    TCustomTrPic& main = f.preview();
    main.SetBgGradientFromColor(0x000080FF);
    main.SetBgGradientToColor(0x00FF2000);
    main.SetBgGradientDirection(TDirection(3));
    main.SetBgStyle(bsGradient);
    // Entered after the background is set, since the full-screen preview takes it over from the
    // main one.
    f.page.enterFullScreen();
    TCustomTrPic& full = f.page.fullEdit->trpWinPreview->trPic();
    EXPECT_EQ(full.PicOpacity(), 150);
    EXPECT_TRUE(full.MediaEditMode());
    full.Repaint();
    gfx::Bitmap shown;
    full.ComposeWindow(shown);

    // A control of screen size is given the same gradient directly. A match in every pixel means
    // that the gradient was worked out for the whole screen and is no enlarged copy of the small
    // preview.
    THeadlessTrPicHost host(full.ScreenSize());
    TTrPic alone(host);
    alone.SetBounds(full.ScreenSize().width, full.ScreenSize().height);
    alone.SetAsScreen(true);
    alone.SetBgGradientFromColor(0x000080FF);
    alone.SetBgGradientToColor(0x00FF2000);
    alone.SetBgGradientDirection(TDirection(3));
    alone.SetBgStyle(bsGradient);
    alone.Repaint();
    gfx::Bitmap expected;
    alone.ComposeWindow(expected);
    EXPECT_EQ(differing(shown, expected), 0);
    f.page.leaveFullScreen(false);
}

TEST(FullScreenEdit, ThePanelDiffersFromThePageWhereItShould) {
    FullScreen f;
    testing::FakeMediaService service;
    const std::string a = makePictureFile(f.d.scratch / "a.png", 40, 30);
    f.add({a, a, (f.d.scratch / "v.avi").string()});
    f.page.enterFullScreen();
    TMediaPanel& panel = f.panel();
    // Move with two selected: the first moves and alone stays selected.
    panel.lstPicture->topLevelItem(1)->setSelected(true);
    panel.lstPicture->topLevelItem(2)->setSelected(true);
    // Remembers the record by address, to check after the move that row 2 still holds the movie.
    TPicData* movie = &f.rec(2);
    panel.btnMovePicUpClick();
    // Row 1 went up to row 0 and the movie lost its selection; the main page would have done
    // nothing with two rows selected.
    EXPECT_EQ(panel.selectedRows(), std::vector<int>{0});
    // Outline buttons with nothing selected ask for a selection.
    panel.lstPicture->clearSelection();
    f.d.prompt.messages.clear();
    panel.btnAddPicToBgClick();
    panel.btnClearBgClick();
    // Two buttons, two messages: each one checks the selection for itself.
    EXPECT_EQ(f.d.prompt.texts(), (std::vector<std::string>(2, "You must select a media file.")));
    // A movie at its end plays again without a rewind.
    f.page.fullEdit->trpWinPreview->trPic().SetMediaService(&service);
    panel.lstPicture->topLevelItem(2)->setSelected(true);
    ASSERT_EQ(&panel.record(2), movie);
    panel.btnRunOrEditPicClick();
    ASSERT_NE(service.player, nullptr);
    service.player->calls.clear();
    service.player->position = service.player->length;
    service.timer->fire();
    // Only "play" is expected here, where the main page's panel first sends "rewind".
    EXPECT_EQ(service.player->calls, std::vector<std::string>{"play"});
    // The service was declared after the fixture and is destroyed before it, so the mode that
    // plays through it is ended first.
    f.page.leaveFullScreen(true);
}

}  // namespace
}  // namespace qv::designer

#include "designer/CapFontDialog.h"

namespace qv::designer {
namespace {

TEST(CapFontDialog, ConfirmedUnchangedItGivesBackTheFontItWasGiven) {
    // The dialog is a widget and needs the application object to exist first.
    qvtest::ensureApp();
    gfx::Font bold = project::defaultCaptionFont();  // Arial, bold, 20 points, yellow
    // Differs from the first font in name, style and colour, so a field the dialog loses or sets
    // to a default shows up in at least one of the two rounds.
    gfx::Font plain = bold;
    plain.name = "Times New Roman";
    plain.style = gfx::fsItalic | gfx::fsUnderline;
    plain.color = 0x00FF0000;
    for (const gfx::Font& f : {bold, plain}) {
        TCapFontDialog dlg(f);
        // The dialog is never shown: its answer is read from the controls as the constructor
        // filled them, which is what confirming without a change gives.
        EXPECT_EQ(dlg.font(), f) << f.name;
    }
}

}  // namespace
}  // namespace qv::designer
