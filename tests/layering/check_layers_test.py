#!/usr/bin/env python3
"""The layer check on small trees made here: each planted include must be
reported, or must pass, as the table says."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402


def tree_with(files):
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckLayersTest(unittest.TestCase):
    # (file, its include line, reported?)
    CASES = [
        # Back-arrows: a lower module that sees a higher one.
        ("media/qt/QtMediaPlayer.cpp", '#include "engine/TrPic.h"', True),
        ("media/win32/Player.cpp", '#include "engine/win32/Win32Window.h"', True),
        ("gfx/Bitmap.cpp", '#include "project/IniFile.h"', True),
        ("project/Project.h", '#include "engine/TrPic.h"', True),
        ("engine/TrPic.cpp", '#include "template/SlideshowPlayer.h"', True),
        ("template/Player.cpp", '#include "designer/MainFrm.h"', True),
        # Sideways: neither is below the other.
        ("engine/qt/Widget.cpp", '#include "media/qt/QtMediaPlayer.h"', True),
        ("template/win32/main.cpp", '#include "engine/qt/TrPicWidget.h"', True),
        # Platform headers in portable code.
        ("engine/TrPicShow.cpp", "#include <QImage>", True),
        ("template/Password.cpp", "#include <windows.h>", True),
        ("media/PictureLoader.cpp", "#include <wincodec.h>", True),
        # A folder the table does not know.
        ("engine/TrPic.cpp", '#include "extras/Thing.h"', True),
        # Down the layers, and platform headers where they belong.
        ("media/qt/QtMediaPlayer.cpp", '#include "media/MediaService.h"', False),
        ("project/Project.h", '#include "engine/TrPicTypes.h"', False),
        ("engine/win32/Win32Window.h", '#include "win32/MessageWindow.h"', False),
        ("template/win32/main.cpp", '#include "gfx/Bitmap.h"', False),
        ("designer/MainFrm.cpp", '#include "template/qt/QtRuntime.h"', False),
        ("media/win32/Win32Media.h", "#include <windows.h>", False),
        ("engine/qt/TrPicWidget.h", "#include <QWidget>", False),
        ("engine/TrPic.cpp", '#include "TemplateVersion.h"', False),
    ]

    def test_each_planted_include(self):
        for path, line, reported in self.CASES:
            with self.subTest(path=path, line=line), tree_with({path: f"// a file\n{line}\n"}) as root:
                problems = check_layers.check(root)
                self.assertEqual(bool(problems), reported, problems)
                if reported:
                    self.assertIn(f"{path}:2", problems[0])

    # (link table, reported?): the Windows media backend as it once linked,
    # and as it links now.
    LINK_CASES = [
        (["qv_engine engine/TrPic.h", "qv_media media/MediaPlayer.h",
          "qv_media_win32 media/win32/Win32Media.h qv_media qv_engine"], True),
        (["qv_engine engine/TrPic.h qv_media qv_engine_types", "qv_media media/MediaPlayer.h",
          "qv_engine_types engine/TrPicTypes.h", "qv_win32 win32/MessageWindow.h",
          "qv_media_win32 media/win32/Win32Media.h qv_media qv_win32"], False),
        (["qv_project project/Project.h qv_engine", "qv_engine engine/TrPic.h"], True),
        (["qv_project project/Project.h qv_engine_types", "qv_engine_types engine/TrPicTypes.h"], False),
        (["qv_extras extras/Thing.h"], True),
    ]

    def test_each_link_table(self):
        for lines, reported in self.LINK_CASES:
            with self.subTest(lines=lines):
                problems = check_layers.check_links(lines)
                self.assertEqual(bool(problems), reported, problems)

    def test_file_outside_the_table_is_reported(self):
        with tree_with({"extras/Thing.cpp": "int x;\n"}) as root:
            self.assertEqual(len(check_layers.check(root)), 1)

    def test_exit_status(self):
        def run(files, links):
            with tree_with(files) as root, contextlib.redirect_stdout(io.StringIO()):
                table = os.path.join(root, "links.txt")
                with open(table, "w", encoding="utf-8") as f:
                    f.write("\n".join(links) + "\n")
                return check_layers.main(["check_layers.py", root, "--links", table])

        good_links = ["qv_media media/MediaPlayer.h", "qv_media_qt media/qt/QtMediaPlayer.h qv_media"]
        self.assertEqual(run({"engine/TrPic.cpp": '#include "gfx/Bitmap.h"\n'}, good_links), 0)
        self.assertEqual(run({"gfx/Bitmap.cpp": '#include "engine/TrPic.h"\n'}, good_links), 1)
        self.assertEqual(run({"engine/TrPic.cpp": '#include "gfx/Bitmap.h"\n'},
                             ["qv_engine engine/TrPic.h", "qv_media_qt media/qt/QtMediaPlayer.h qv_engine"]), 1)


if __name__ == "__main__":
    unittest.main()
