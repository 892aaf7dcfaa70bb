#!/usr/bin/python3
"""check_links.py on small trees of pages made for each case: what it reports, and where."""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")


class CheckLinks(unittest.TestCase):
    def check(self, pages):
        """Writes `pages` (path: text) into a new root and runs the checker on it."""
        root = tempfile.mkdtemp(prefix="brindel-links-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        for path, text in pages.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as page:
                page.write(textwrap.dedent(text))
        run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_aLinkToAMissingFileFailsNamingItsPageAndLine(self):
        status, out = self.check({"README.md": "# Game\n\nSee [the notes](docs/notes.md).\n"})
        self.assertEqual(status, 1)
        self.assertIn("README.md:3: broken link docs/notes.md", out)

    def test_linksToExistingFilesAndFoldersPass(self):
        status, out = self.check({
            "README.md": "[notes](docs/notes.md), [the folder](docs/), [picture](docs/shot.png)\n",
            "docs/notes.md": "[back](../README.md)\n",
            "docs/shot.png": "",
        })
        self.assertEqual((status, out.count("broken")), (0, 0), out)

    def test_anAnchorMustBeAHeadingSluggedAsGitHubDoes(self):
        status, out = self.check({
            "README.md": """\
                [good](docs/a.md#playing-by-ear-with-orca-48)
                [accents kept](docs/a.md#cómo-se-juega)
                [code and links dropped](docs/a.md#run-testsh-and-the-tests)
                [bad](docs/a.md#playing-by-ear)
                """,
            "docs/a.md": "## Playing by ear, with Orca 48\n\n## Cómo se juega\n\n"
                         "## Run `./test.sh` and [the tests](../README.md)\n",
        })
        self.assertEqual(status, 1)
        self.assertEqual(out.count("broken"), 1, out)
        self.assertIn("README.md:4: broken link docs/a.md#playing-by-ear", out)

    def test_aRepeatedHeadingIsReachedWithANumberedAnchor(self):
        status, out = self.check({"README.md": "## Runs\n\n## Runs\n\n[second](#runs-1) [third](#runs-2)\n"})
        self.assertEqual(status, 1)
        self.assertIn("README.md:5: broken link #runs-2", out)
        self.assertNotIn("#runs-1", out)

    def test_aSetextHeadingIsAHeadingAndATableRuleIsNot(self):
        status, out = self.check({
            "README.md": "Install\n-------\n\n| a | b |\n|---|---|\n\n[ok](#install) [no](#a--b)\n"})
        self.assertEqual(status, 1)
        self.assertIn("README.md:7: broken link #a--b", out)
        self.assertNotIn("#install", out)

    def test_aLinkWrittenAsCodeOrWithASchemeIsNotChecked(self):
        status, out = self.check({
            "README.md": "`[no](missing.md)`\n\n```\n[no](missing.md)\n```\n\n"
                         "[web](https://example.org/missing.md) [mail](mailto:someone@example.org)\n",
            "CONTRIBUTING.md": "[real](gone.md)\n",
        })
        self.assertEqual(status, 1)
        self.assertEqual(out.count("broken"), 1, out)
        self.assertIn("CONTRIBUTING.md:1: broken link gone.md", out)

    def test_aLinkWhoseTextRunsOverLinesIsReportedAtItsTarget(self):
        status, out = self.check({"docs/b.md": "Read [the long\nname of it](nowhere.md \"title\") now.\n"})
        self.assertEqual(status, 1)
        self.assertIn("docs/b.md:2: broken link nowhere.md", out)

    def test_aReferenceLinkIsCheckedThroughItsDefinition(self):
        status, out = self.check({"README.md": "[one][a] and [two][b]\n\n[a]: docs/c.md\n"})
        self.assertEqual(status, 1)
        self.assertIn("README.md:1: broken link [two][b]: no definition of [b]", out)
        self.assertIn("README.md:3: broken link docs/c.md", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
