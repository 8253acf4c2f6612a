#!/usr/bin/python3
"""Reads a spreadsheet we wrote with readers that are not Kompendo's: Debian's python3-odf
(odfpy) for .ods, Python's own csv module for .csv. Prints the sheet as JSON; any error or
warning ends the script with status 1."""
import csv
import json
import sys
import warnings
import zipfile

warnings.simplefilter("error")


def read_ods(path):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf.text import P

    with zipfile.ZipFile(path) as package:
        first = package.infolist()[0]
        if first.filename != "mimetype" or first.compress_type != zipfile.ZIP_STORED:
            sys.exit("the mimetype is not the first, stored entry")
        if package.read("mimetype") != b"application/vnd.oasis.opendocument.spreadsheet":
            sys.exit("wrong mimetype")
    document = load(path)
    sheets = []
    for table in document.spreadsheet.getElementsByType(Table):
        rows = []
        for row in table.getElementsByType(TableRow):
            cells = []
            for cell in row.getElementsByType(TableCell):
                kind = cell.getAttribute("valuetype")
                text = "\n".join(str(p) for p in cell.getElementsByType(P))
                if kind == "date":
                    cells.append(["date", cell.getAttribute("datevalue")])
                elif kind == "float":
                    cells.append(["float", float(cell.getAttribute("value"))])
                elif kind == "boolean":
                    cells.append(["boolean", cell.getAttribute("booleanvalue")])
                elif kind == "string":
                    cells.append(["string", text])
                else:
                    cells.append(["empty", text])
            rows.append(cells)
        sheets.append({"name": table.getAttribute("name"), "rows": rows})
    return sheets


def read_csv(path):
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        sys.exit("no byte-order mark")
    if b"\n" in data.replace(b"\r\n", b"") and data.count(b"\r\n") == 0:
        sys.exit("rows not ended with CR LF")
    text = data[3:].decode("utf-8")
    return list(csv.reader(text.splitlines(keepends=True), delimiter=";", quotechar='"', strict=True))


if __name__ == "__main__":
    path = sys.argv[1]
    json.dump(read_ods(path) if path.endswith(".ods") else read_csv(path), sys.stdout, ensure_ascii=False)
