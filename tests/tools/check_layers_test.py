#!/usr/bin/env python3
"""Tests of tools/check_layers.py on small made-up source trees, and on the real one."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
SOURCES = os.path.join(HERE, "..", "..", "src")


def check(files):
    """Runs the check on a tree holding `files` (path -> text); returns its exit code."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True).returncode


class CheckLayersTest(unittest.TestCase):
    def test_the_real_tree_passes(self):
        self.assertEqual(subprocess.run([sys.executable, CHECK, SOURCES]).returncode, 0)

    def test_includes_are_judged_by_layer(self):
        cases = [
            ("gui/a.cpp", '#include "script/b.h"', 0),
            ("gui/a.cpp", '#include "cli/b.h"', 0),
            ("cli/a.cpp", '#include "gui/b.h"', 1),
            ("cli/a.cpp", "#include <QWidget>", 1),
            ("script/a.cpp", '#include "telnet/b.h"\n#include "http/c.h"', 0),
            ("http/a.cpp", '#include "common/b.h"\n#include <curl/curl.h>', 0),
            ("schedule/a.cpp", "#include <QLocale>", 0),
            ("telnet/a.cpp", '#include "script/b.h"', 1),
            ("schedule/a.cpp", '#include "gui/b.h"', 1),
            ("telnet/a.cpp", '#include "http/b.h"', 1),
            ("common/a.h", '#include "telnet/b.h"', 1),
            ("telnet/a.cpp", "#include <QString>", 1),
            ("common/a.cpp", "#include <QtCore/QTime>", 1),
            ("script/a.cpp", "#include <QWidget>", 1),
            ("shell/a.cpp", "", 1),
            ("gui/a.cpp", '#include "start.h"', 0),
            ("script/a.cpp", '#include "start.h"', 1),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                self.assertEqual(check({path: text + "\n", "start.h": ""}), expected)

    def test_the_documents_name_every_layer_highest_first(self):
        sys.path.insert(0, os.path.dirname(CHECK))
        import check_layers
        every = sorted(check_layers.RANK, key=lambda f: -check_layers.RANK[f])
        listing = "\n".join(f"    src/{f}/   what it holds" for f in every)
        table = "\n".join(f"| `src/{f}/` | what it holds |" for f in every)
        cases = [
            (listing, 0),
            (table, 0),
            ("\n".join(f"    src/{f}/" for f in every[1:]), 1),  # a layer left out
            ("\n".join(f"    src/{f}/" for f in reversed(every)), 1),  # lowest first
            (listing + "\n    src/shell/   gone", 1),  # a folder that is no layer
        ]
        for text, problems in cases:
            with self.subTest(text=text[:60]):
                self.assertEqual(min(len(check_layers.document_violations("doc", text)), 1),
                                 problems)


if __name__ == "__main__":
    unittest.main()
