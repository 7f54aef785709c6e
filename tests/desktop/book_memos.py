#!/usr/bin/env python3
"""What the book files of a book folder hold, for comparing two synchronised book folders.

Usage: book_memos.py texts FOLDER      each book (path under FOLDER), then each memo's text, escaped,
                                       one a line; a book that does not parse says so
       book_memos.py kept-both FOLDER  how many memos carry a Conflict option: both writers' texts
                                       of one memo kept side by side
       book_memos.py add-memo BOOK ID WORD
                                       BOOK with one more memo, its text WORD, as another writer
                                       would send it (printed, not written)
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def books(folder):
    return sorted(p for p in Path(folder).rglob("*.vopa") if p.is_file())


def memos(book):
    return ET.parse(book).getroot().iter("Memo")


def texts(folder):
    for book in books(folder):
        print(book.relative_to(folder))
        try:
            for memo in memos(book):
                print(" ", repr(memo.findtext("text", "")))
        except ET.ParseError as error:
            print("  does not parse:", error)


def kept_both(folder):
    count = 0
    for book in books(folder):
        try:
            count += sum("Conflict" in memo.attrib for memo in memos(book))
        except ET.ParseError:
            pass
    print(count)


def add_memo(book, memo_id, word):
    tree = ET.parse(book)
    memo = ET.SubElement(tree.getroot(), "Memo", {"ID": memo_id})
    ET.SubElement(memo, "text").text = word
    sys.stdout.buffer.write(ET.tostring(tree.getroot(), encoding="utf-8", xml_declaration=True))


if __name__ == "__main__":
    commands = {"texts": texts, "kept-both": kept_both, "add-memo": add_memo}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
