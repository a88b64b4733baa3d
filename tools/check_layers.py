#!/usr/bin/env python3
"""The project's two structure checks.

graph MAP DOT: the libraries' graph (DOT as `cmake --graphviz` writes it) against
the layer map CMake writes (cmake/Layers.cmake). Fails when a library links one
of a higher layer, and when libraries depend on themselves through others; the
offending edges and cycles are printed.

names ROOT...: classes, structs and unions defined at namespace scope in the
libraries' sources under ROOT (tests and benchmarks are programs of their own
and are left out). Fails when one qualified name is defined twice: two
definitions of one name in one program break the one-definition rule.
"""
import os
import re
import sys


# ---------------------------------------------------------------------------
# Layers

def read_map(path):
    layers, one_node, targets = [], set(), {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            if parts[0] == "layer":
                layers.append(parts[1])
            elif parts[0] == "onenode":
                one_node.add(parts[1])
            elif parts[0] == "target":
                targets[parts[1]] = parts[2] if len(parts) > 2 else ""
    return layers, one_node, targets


def read_dot(path):
    node_re = re.compile(r'^\s*"([^"]+)"\s*\[\s*label\s*=\s*"([^"]*)"')
    edge_re = re.compile(r'^\s*"([^"]+)"\s*->\s*"([^"]+)"')
    labels, edges = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = edge_re.match(line)
            if m:
                edges.append((m.group(1), m.group(2)))
                continue
            m = node_re.match(line)
            if m:
                labels[m.group(1)] = m.group(2)
    return [(labels.get(a, a), labels.get(b, b)) for a, b in edges]


def layer_of(folder, layers):
    """The longest listed folder that holds the target's folder."""
    best = None
    for layer in layers:
        if folder == layer or folder.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def find_cycles(graph):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, comps = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return comps


def cycle_path(graph, comp):
    """One cycle through the component's first node, as a list of nodes."""
    members = set(comp)
    start = comp[0]
    prev = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(graph.get(v, ())):
            if w == start:
                path = [v]
                while prev[path[-1]] is not None:
                    path.append(prev[path[-1]])
                return list(reversed(path)) + [start]
            if w in members and w not in prev:
                prev[w] = v
                queue.append(w)
    return comp + [start]


def check_graph(map_path, dot_path, out=sys.stdout):
    layers, one_node, targets = read_map(map_path)
    order = {layer: i for i, layer in enumerate(layers)}
    layer = {t: layer_of(d, layers) for t, d in targets.items()}

    def node(t):
        return layer[t] if layer[t] in one_node else t

    graph, errors = {}, []
    for a, b in read_dot(dot_path):
        if a not in targets or b not in targets or layer[a] is None or layer[b] is None:
            continue  # system and third-party libraries, programs
        na, nb = node(a), node(b)
        if na == nb:
            continue
        graph.setdefault(na, set()).add(nb)
        graph.setdefault(nb, set())
        if order[layer[a]] < order[layer[b]]:
            errors.append("layer: %s (%s) links %s (%s), a higher layer" % (a, layer[a], b, layer[b]))
    for comp in find_cycles(graph):
        errors.append("cycle: " + " -> ".join(cycle_path(graph, comp)))
    for e in sorted(set(errors)):
        print(e, file=out)
    nodes = sorted(graph)
    print("libraries: %d, edges: %d" % (len(nodes), sum(len(v) for v in graph.values())), file=out)
    return not errors


def print_graph(map_path, dot_path, out=sys.stdout):
    """The project's library graph as text: one line per library."""
    layers, one_node, targets = read_map(map_path)
    layer = {t: layer_of(d, layers) for t, d in targets.items()}

    def node(t):
        return layer[t] if layer[t] in one_node else t

    graph = {}
    for t in targets:
        if layer[t] is not None:
            graph.setdefault(node(t), set())
    for a, b in read_dot(dot_path):
        if a in targets and b in targets and layer[a] and layer[b] and node(a) != node(b):
            graph[node(a)].add(node(b))
    def rank(n):
        return layers.index(layer[n]) if n in targets else layers.index(n)

    for n in sorted(graph, key=lambda n: (rank(n), n)):
        print("%-18s -> %s" % (n, " ".join(sorted(graph[n])) or "-"), file=out)


# ---------------------------------------------------------------------------
# One class per name

TOKEN_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|'
                      r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*|[A-Za-z_]\w*|::|\S', re.S | re.M)
SKIP_AFTER_KEY = {"alignas", "__declspec", "__attribute__", "DECLSPEC_UUID", "DECLSPEC_NOVTABLE"}


def tokens(text):
    for m in TOKEN_RE.finditer(text):
        t = m.group(0)
        if t.startswith("//") or t.startswith("/*") or t.lstrip().startswith("#"):
            continue
        yield t


def class_definitions(text):
    """(qualified name) of every class, struct or union defined at namespace
    scope; names in anonymous namespaces are the file's own and left out."""
    toks = list(tokens(text))
    scopes = []  # one entry per open brace: namespace name, "" anonymous, None other
    pending_ns = None
    found = []
    i, n = 0, len(toks)
    while i < n:
        t = toks[i]
        if t == "namespace":
            j = i + 1
            name = []
            while j < n and toks[j] not in ("{", ";", "="):
                name.append(toks[j])
                j += 1
            if j < n and toks[j] == "{":
                pending_ns = "".join(name)
                i = j
                continue
            i = j
            continue
        if t == "{":
            scopes.append(pending_ns)
            pending_ns = None
        elif t == "}":
            if scopes:
                scopes.pop()
        elif t in ("class", "struct", "union") and all(s is not None for s in scopes):
            prev = toks[i - 1] if i else ""
            if prev in ("enum", "friend", "<", ",") or (prev == "(" ):
                i += 1
                continue
            j = i + 1
            while j < n and toks[j] in SKIP_AFTER_KEY:
                j += 1
                if j < n and toks[j] == "(":
                    depth = 0
                    while j < n:
                        depth += toks[j] == "("
                        depth -= toks[j] == ")"
                        j += 1
                        if depth == 0:
                            break
            if j < n and re.match(r"[A-Za-z_]\w*$", toks[j]):
                name = toks[j]
                k = j + 1
                if k < n and toks[k] == "final":
                    k += 1
                if k < n and toks[k] in ("{", ":") and not (toks[k] == ":" and k + 1 < n and toks[k + 1] == ":"):
                    if "" not in scopes:
                        found.append("::".join([s for s in scopes] + [name]))
        i += 1
    return found


def library_sources(root):
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not (d == "tests" or d.startswith("bench") or d.startswith(".")
                                                or d.startswith("build")))
        for f in sorted(files):
            if f.endswith((".h", ".hpp", ".cpp", ".inl")):
                yield os.path.join(base, f)


def check_names(roots, out=sys.stdout):
    seen = {}
    for root in roots:
        for path in library_sources(root):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for name in class_definitions(text):
                seen.setdefault(name, set()).add(os.path.relpath(path, root))
    # A class defined in a header is defined once, however many sources include it;
    # the same name defined in two files is two classes.
    dups = {k: v for k, v in seen.items() if len(v) > 1}
    for name in sorted(dups):
        print("two classes named %s: %s" % (name, ", ".join(sorted(dups[name]))), file=out)
    print("classes at namespace scope: %d" % len(seen), file=out)
    return not dups


def main(argv):
    if len(argv) >= 3 and argv[0] == "graph":
        return 0 if check_graph(argv[1], argv[2]) else 1
    if len(argv) >= 3 and argv[0] == "print":
        print_graph(argv[1], argv[2])
        return 0
    if len(argv) >= 2 and argv[0] == "names":
        return 0 if check_names(argv[1:]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
