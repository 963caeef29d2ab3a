"""Prints the peer comparison: per input file, the plug-in's open + whole-page decode (from
brellin-bench --only peer --tsv) and each peer's time to RGB, with how many times faster the
plug-in is. A ratio below the project's target for that peer is marked with '<'.

Usage: /usr/bin/python3 peer_table.py PLUGIN_TSV PEER_TSV...
"""
import sys

PEERS = [("pillow", "Pillow", 2.0), ("imagemagick", "ImageMagick", 5.0), ("nvdecompress", "nvdecompress", 5.0),
         ("d3dx9", "d3dx9_39 (wine)", 10.0)]


def read_plugin(path):
    times = {}
    with open(path) as rows:
        for line in rows:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 3 and fields[0] == "time" and fields[1].startswith("open+decode "):
                label = fields[1].split(" ")[1]
                times[label] = None if fields[2] == "-" else float(fields[2])
    return times


def read_peers(paths):
    times = {}
    for path in paths:
        with open(path) as rows:
            for line in rows:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 3:
                    times[(fields[0], fields[1])] = None if fields[2] == "-" else float(fields[2])
    return times


def cell(peer_ms, plugin_ms, target):
    if peer_ms is None:
        return "not read"
    if plugin_ms is None:
        return f"{peer_ms:.1f}"
    ratio = peer_ms / plugin_ms
    return f"{peer_ms:.1f} ({ratio:.1f}x{'<' if ratio < target else ''})"


def main():
    plugin = read_plugin(sys.argv[1])
    peers = read_peers(sys.argv[2:])
    present = [p for p in PEERS if any(key[0] == p[0] for key in peers)]
    header = ["file", "plug-in ms"] + [f"{name} ms (x)" for _, name, _ in present]
    rows = []
    for label in sorted(plugin):
        plugin_ms = plugin[label]
        row = [label, "failed" if plugin_ms is None else f"{plugin_ms:.1f}"]
        for key, _, target in present:
            row.append(cell(peers[(key, label)], plugin_ms, target) if (key, label) in peers else "-")
        rows.append(row)
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(text.ljust(width) for text, width in zip(r, widths)).rstrip())
    print()
    print("plug-in: IDP_OpenImage by path + IDP_PageDecode of the whole page (24-bit DIB), median.")
    print("peers: file to RGB, median; (x) = peer time / plug-in time; '<' marks a ratio below the target "
          + ", ".join(f"{name} {target:g}x" for _, name, target in present) + ".")


if __name__ == "__main__":
    main()
