#!/usr/bin/env python3
"""Checks that every include of the source tree runs down the floors of LAYERS.

usage: layers.py [REPO]

LAYERS names each top-level folder and its floor, one "folder floor" pair a
line ('#' starts a comment). Four rules, each fault listed with its first
places:
  1. a folder includes only folders on lower floors: nothing up, nothing
     across to another folder of its own floor;
  2. no two folders, subfolders included (search/ and search/parallel/),
     include each other, directly or round a circle;
  3. no two files include each other, directly or round a circle; a header
     and its .cpp count as one file;
  4. the layout table of README.md lists the folders in the order of LAYERS.
tests/ is not read. Exit status 0 when all four hold, 1 otherwise."""
import os
import re
import sys
from collections import defaultdict

SOURCE = ('.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_floors(path):
    floors = {}
    for number, line in enumerate(open(path), 1):
        words = line.split('#', 1)[0].split()
        if not words:
            continue
        if len(words) != 2 or not words[1].isdigit():
            sys.exit(f'{path}:{number}: expected "folder floor"')
        floors[words[0]] = int(words[1])
    return floors


def source_files(repo):
    for top in sorted(os.listdir(repo)):
        if top.startswith('.') or top == 'tests' or top.startswith('build'):
            continue
        if not os.path.isdir(os.path.join(repo, top)):
            continue
        for root, dirs, files in os.walk(os.path.join(repo, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build')))
            for name in sorted(files):
                if name.endswith(SOURCE):
                    yield os.path.relpath(os.path.join(root, name), repo)


def includes(repo, path):
    """(line, included file) for each include of a file of the tree."""
    for number, line in enumerate(open(os.path.join(repo, path), errors='replace'), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        name = match.group(1)
        target = name if '/' in name else os.path.join(os.path.dirname(path), name)
        target = os.path.normpath(target)
        if os.path.isfile(os.path.join(repo, target)):
            yield number, target


def circles(edges):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    sys.setrecursionlimit(100000)

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            part = set()
            while True:
                other = stack.pop()
                on_stack.discard(other)
                part.add(other)
                if other == node:
                    break
            if len(part) > 1:
                found.append(part)

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def report_circles(kind, edges, places):
    count = 0
    for part in circles(edges):
        count += 1
        print(f'{kind} in a circle: ' + ', '.join(sorted(part)))
        for a in sorted(part):
            for b in sorted(edges[a] & part):
                print(f'  {a} -> {b}: ' + ', '.join(places[(a, b)][:3]))
    return count


def readme_order(repo):
    """The folders of the README's layout table, in its order."""
    folders, in_layout = [], False
    for line in open(os.path.join(repo, 'README.md')):
        if line.startswith('## '):
            in_layout = line.strip() == '## Layout'
        match = re.match(r'^\| `([^`/]+)/` \|', line) if in_layout else None
        if match:
            folders.append(match.group(1))
    return folders


def main(argv):
    repo = argv[0] if argv else '.'
    floors = read_floors(os.path.join(repo, 'LAYERS'))
    wrong = defaultdict(list)
    unplaced = set()
    folder_edges, file_edges = defaultdict(set), defaultdict(set)
    folder_places, file_places = defaultdict(list), defaultdict(list)
    for path in source_files(repo):
        top = path.split(os.sep)[0]
        if top not in floors:
            unplaced.add(top)
        for number, target in includes(repo, path):
            place = f'{path}:{number}'
            to = target.split(os.sep)[0]
            if to != top:
                if to not in floors:
                    unplaced.add(to)
                elif top in floors and floors[to] >= floors[top]:
                    wrong[(top, to)].append(place)
            a, b = os.path.dirname(path), os.path.dirname(target)
            if a != b:
                folder_edges[a].add(b)
                folder_places[(a, b)].append(place)
            a, b = os.path.splitext(path)[0], os.path.splitext(target)[0]
            if a != b:
                file_edges[a].add(b)
                file_places[(a, b)].append(place)
    for (a, b), places in sorted(wrong.items()):
        kind = 'up' if floors[b] > floors[a] else 'across'
        print(f'{a} (floor {floors[a]}) -> {b} (floor {floors[b]}), {kind}: ' +
              ', '.join(places[:4]) + (' ...' if len(places) > 4 else ''))
    if unplaced:
        print('folders without a floor in LAYERS: ' + ', '.join(sorted(unplaced)))
    faults = len(wrong) + len(unplaced)
    order = list(floors)
    if any(floors[a] > floors[b] for a, b in zip(order, order[1:])):
        print('LAYERS does not list its floors from the bottom up')
        faults += 1
    listed = [folder for folder in readme_order(repo) if folder in floors]
    if listed != order:
        print('README.md lays out ' + ' '.join(listed) + '; LAYERS orders ' + ' '.join(order))
        faults += 1
    faults += report_circles('folders', folder_edges, folder_places)
    faults += report_circles('files', file_edges, file_places)
    if faults:
        print(f'{faults} fault(s) in the layers')
    return 1 if faults else 0


sys.exit(main(sys.argv[1:]))
