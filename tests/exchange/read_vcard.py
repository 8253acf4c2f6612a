#!/usr/bin/python3
"""Reads a vCard file with an independent reader, Debian's python3-vobject, validating every
card, and prints the cards as JSON. Any error or warning ends the script with status 1."""
import json
import sys
import warnings

import vobject

warnings.simplefilter("error")


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    too_long = [n for n, line in enumerate(data.split(b"\r\n"), 1) if len(line) > 75]
    if too_long:
        sys.exit("lines longer than 75 octets: %r" % too_long[:5])
    cards = []
    for card in vobject.readComponents(data.decode("utf-8"), validate=True):
        card.validate(raiseException=True)
        entry = {"version": card.version.value, "fn": card.fn.value}
        if hasattr(card, "n"):
            entry["n"] = [card.n.value.family, card.n.value.given]
        if hasattr(card, "org"):
            entry["org"] = card.org.value
        if hasattr(card, "title"):
            entry["title"] = card.title.value
        if hasattr(card, "adr"):
            adr = card.adr.value
            entry["adr"] = [adr.street, adr.city, adr.code, card.adr.params.get("TYPE", [])]
        entry["tel"] = [[t.value, t.params.get("TYPE", [])] for t in card.contents.get("tel", [])]
        if hasattr(card, "email"):
            entry["email"] = card.email.value
        if hasattr(card, "url"):
            entry["url"] = card.url.value
        if hasattr(card, "note"):
            entry["note"] = card.note.value
        if hasattr(card, "categories"):
            entry["categories"] = card.categories.value
        cards.append(entry)
    json.dump(cards, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
