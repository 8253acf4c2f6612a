#!/usr/bin/env python3
"""Writes the help document opis.doc as RTF, which every word processor reads under a .doc name.

Usage: make-opis.py SOURCE.txt OUTPUT.doc

The source is plain text: "# " starts the title, "## " a chapter, "### " a section, "- " a list
item, "![caption](picture.png)" a picture beside the source, and blank lines end paragraphs.
"""
import re
import struct
import sys
from pathlib import Path

PAGE_WIDTH_TWIPS = 9000  # A4 less the margins


def rtf_text(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '\\{}':
            out.append('\\' + ch)
        elif code < 128:
            out.append(ch)
        else:
            out.append('\\u%d?' % (code if code < 32768 else code - 65536))
    return ''.join(out)


def inline(text):
    """**bold** and `key` become bold; the rest stays plain."""
    parts = re.split(r'(\*\*[^*]+\*\*|`[^`]+`)', text)
    out = []
    for part in parts:
        if part.startswith('**') or part.startswith('`'):
            out.append('{\\b ' + rtf_text(part.strip('*`')) + '}')
        else:
            out.append(rtf_text(part))
    return ''.join(out)


def png_size(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    return struct.unpack('>II', data[16:24])


def picture(path, caption):
    data = path.read_bytes()
    width, height = png_size(data)
    goal_w = min(PAGE_WIDTH_TWIPS, width * 15)
    goal_h = int(height * goal_w / width)
    hexdata = data.hex()
    lines = '\n'.join(hexdata[i:i + 128] for i in range(0, len(hexdata), 128))
    return ('{\\pard\\qc\\sb120\\sa60{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n%s}\\par}\n'
            '{\\pard\\qc\\sa200\\fs18\\i %s\\par}\n' % (width, height, goal_w, goal_h, lines, inline(caption)))


def convert(source):
    base = source.parent
    body = []
    paragraph = []

    def flush():
        if paragraph:
            body.append('{\\pard\\sa120\\sl276\\slmult1 %s\\par}\n' % inline(' '.join(paragraph)))
            paragraph.clear()

    for raw in source.read_text(encoding='utf-8').splitlines():
        line = raw.rstrip()
        if not line:
            flush()
            continue
        match = re.fullmatch(r'!\[(.*)\]\((.+)\)', line)
        if match:
            flush()
            body.append(picture(base / match.group(2), match.group(1)))
        elif line.startswith('### '):
            flush()
            body.append('{\\pard\\keepn\\sb200\\sa80\\b\\fs24 %s\\par}\n' % inline(line[4:]))
        elif line.startswith('## '):
            flush()
            body.append('{\\pard\\keepn\\sb360\\sa120\\b\\fs30\\cf1 %s\\par}\n' % inline(line[3:]))
        elif line.startswith('# '):
            flush()
            body.append('{\\pard\\qc\\sb240\\sa240\\b\\fs40\\cf1 %s\\par}\n' % inline(line[2:]))
        elif line.startswith('- '):
            flush()
            body.append('{\\pard\\fi-280\\li560\\sa60\\sl276\\slmult1 \\u8226?\\tab %s\\par}\n' % inline(line[2:]))
        else:
            paragraph.append(line.strip())
    flush()
    head = ('{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n'
            '{\\fonttbl{\\f0\\fswiss\\fcharset238 DejaVu Sans;}}\n'
            '{\\colortbl;\\red42\\green93\\blue159;}\n'
            '{\\info{\\title Kompendo - podr\\u281?cznik u\\u380?ytkownika}}\n'
            '\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt1134\\margb1134\n'
            '\\f0\\fs21\n')
    return head + ''.join(body) + '}\n'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    Path(sys.argv[2]).write_text(convert(Path(sys.argv[1])), encoding='ascii')


if __name__ == '__main__':
    main()
