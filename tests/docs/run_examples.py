#!/usr/bin/env python3
"""Runs every example of the documentation and compares what it prints.

An example is a line "$ COMMAND" inside a fenced block of README.md or docs/*.md; the lines
after it, up to the next "$ " line or the end of the block, are what the command prints
(standard output and standard error together). The commands of one document run in order in
one scratch directory, so a file one example writes is there for the next. Special forms:

  $ ddhost serve [OPTIONS] &   starts the simulated transmitter on a free loopback port; the
                               document's hart-ip://127.0.0.1 (port 5094, or the --port it
                               names) reaches it, and its port reads back as the document's.
  $ ddhost serve --pty [OPTIONS] &
                               starts it on a line of pseudo-terminals; its announcement is the
                               example's output, and the taps it names there in the document
                               (/dev/pts/N) stand for the ones it announces, in order, in every
                               later command and output.
  $ ddhost listen [OPTIONS] &  starts the listener in the background and waits until it says it
                               listens; what it printed until then is the example's output.
  $ wait                       waits for the background listeners to end; their further output
                               (what they did not redirect) is the example's output.
  $ echo $?                    the exit code of the command before.
  ...                          alone on a line: any number of lines of output.

Clock times, dates and timestamps are masked on both sides. --update writes the outputs into
the documents instead of comparing (review the diff, then put back any "..." you want).
"""

import argparse
import ctypes
import os
import re
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

DEFAULT_PORT = 5094


def dies_with_us():
    """In the child before exec: the kernel kills it when this runner dies, however it dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
COMMAND_TIMEOUT = 120  # seconds: an example that hangs fails instead of stopping the suite

PTY_PATH = re.compile(r"/dev/pts/\d+")

MASKS = [
    (re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"), "<timestamp>"),
    (re.compile(r"\b\d\d:\d\d:\d\d\.\d{3}\b"), "<time>"),
    (re.compile(r"\b\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ"), "<timestamp>"),
    (re.compile(r"\b\d\d:\d\d:\d\d\b"), "<time>"),
]


def mask(line):
    for pattern, replacement in MASKS:
        line = pattern.sub(replacement, line)
    return line.rstrip()


class Example:
    def __init__(self, document, line_number, command, expected, block_end):
        self.document = document
        self.line_number = line_number  # of the "$ " line, 1-based
        self.command = command
        self.expected = expected  # list of lines
        self.block_end = block_end


def examples_of(path):
    """The examples of one document, in order."""
    lines = path.read_text(encoding="utf-8").split("\n")
    found = []
    in_block = False
    current = None
    for number, line in enumerate(lines, start=1):
        if line.startswith("```"):
            if in_block and current:
                found.append(current)
            in_block = not in_block
            current = None
            continue
        if not in_block:
            continue
        if line.startswith("$ "):
            if current:
                found.append(current)
            current = Example(path, number, line[2:], [], None)
        elif current is not None:
            current.expected.append(line)
    return found


def matches(expected, actual):
    """Line by line after masking; a line "..." stands for any number of lines."""
    expected = [mask(line) for line in expected]
    actual = [mask(line) for line in actual]

    def match(i, j):
        while i < len(expected):
            if expected[i].strip() == "...":
                return any(match(i + 1, k) for k in range(j, len(actual) + 1))
            if j >= len(actual) or expected[i] != actual[j]:
                return False
            i += 1
            j += 1
        return j == len(actual)

    return match(0, 0)


class Document:
    """The state the examples of one document share: a scratch directory and the servers."""

    def __init__(self, ddhost, scratch):
        self.ddhost = str(Path(ddhost).resolve())
        self.scratch = scratch
        self.servers = {}  # document's port -> (process, actual port)
        self.lines = []  # (process, {document's tap path: actual path}) of each pty line
        self.jobs = []  # background listeners
        self.last_exit = 0
        self.env = dict(os.environ)
        self.env["PATH"] = str(Path(self.ddhost).parent) + os.pathsep + self.env.get("PATH", "")
        self.env["TARN_SERVER_REGISTRY"] = str(Path(scratch) / "server-registry")
        self.env.pop("TARN_DEVICE_UNLOCK_CODE", None)

    def start_server(self, arguments):
        words = arguments.split()
        port = DEFAULT_PORT
        if "--port" in words:
            at = words.index("--port")
            port = int(words[at + 1])
            del words[at:at + 2]
        if port in self.servers:  # the document starts it again: the old one goes first
            self.stop(*self.servers.pop(port))
        process = subprocess.Popen(
            [self.ddhost, "serve", "--port", "0", "--quiet", *words], cwd=self.scratch,
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            start_new_session=True, preexec_fn=dies_with_us)
        announcement = process.stdout.readline()
        found = re.search(r"127\.0\.0\.1:(\d+)", announcement)
        if not found:
            process.kill()
            raise RuntimeError("ddhost serve did not announce its port: " + announcement)
        self.servers[port] = (process, int(found.group(1)))

    def start_line(self, arguments, expected):
        """`ddhost serve --pty ...`; gives its announcement in the document's tap paths."""
        process = subprocess.Popen(
            [self.ddhost, "serve", "--quiet", "--pty", *arguments.split()], cwd=self.scratch,
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            start_new_session=True, preexec_fn=dies_with_us)
        announcement = process.stdout.readline().rstrip("\n")
        actual = PTY_PATH.findall(announcement)
        if not actual:
            process.kill()
            raise RuntimeError("ddhost serve --pty did not announce its taps: " + announcement)
        shown = [path for line in expected for path in PTY_PATH.findall(line)]
        # Taps the document does not name yet (--update) get names no other line uses.
        used = {path for _, taps in self.lines for path in taps}
        number = 1
        while len(shown) < len(actual):
            name = "/dev/pts/%d" % number
            number += 1
            if name not in used and name not in shown:
                shown.append(name)
        taps = dict(zip(shown, actual))
        for old in [line for line in self.lines if set(line[1]) & set(taps)]:
            self.lines.remove(old)  # the document starts that line again: the old one goes
            self.stop(old[0], None)
        self.lines.append((process, taps))
        return [self.to_document(announcement)]

    def start_job(self, command):
        """A listener in the background; gives what it said up to its readiness."""
        process = subprocess.Popen(
            ["bash", "-c", self.to_actual(command)], cwd=self.scratch, env=self.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, start_new_session=True, preexec_fn=dies_with_us)
        said = []
        while True:
            line = process.stdout.readline()
            if not line:
                break
            said.append(self.to_document(line.rstrip("\n")))
            if "Ctrl-C ends" in line:
                break
        self.jobs.append(process)
        return said

    def wait_jobs(self):
        output = []
        for process in self.jobs:
            try:
                rest, _ = process.communicate(timeout=COMMAND_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.stop(process, None)
                rest = "(did not end within %d s)\n" % COMMAND_TIMEOUT
            output += [self.to_document(line) for line in rest.splitlines()]
            self.last_exit = process.returncode
        self.jobs = []
        return output

    def pty_paths(self, to_actual):
        taps = {}
        for _, line_taps in self.lines:
            for shown, actual in line_taps.items():
                if to_actual:
                    taps[shown] = actual
                else:
                    taps[actual] = shown
        return taps

    def to_actual(self, command):
        taps = self.pty_paths(to_actual=True)
        command = PTY_PATH.sub(lambda m: taps.get(m.group(0), m.group(0)), command)
        def replace(match):
            port = int(match.group(1)) if match.group(1) else DEFAULT_PORT
            if port not in self.servers:
                return match.group(0)
            return "hart-ip://127.0.0.1:%d" % self.servers[port][1]
        return re.sub(r"hart-ip://127\.0\.0\.1(?::(\d+))?(?![\d:])", replace, command)

    def to_document(self, text):
        taps = self.pty_paths(to_actual=False)
        text = PTY_PATH.sub(lambda m: taps.get(m.group(0), m.group(0)), text)
        for port, (_, actual) in self.servers.items():
            shown = "" if port == DEFAULT_PORT else ":%d" % port
            text = text.replace("hart-ip://127.0.0.1:%d" % actual, "hart-ip://127.0.0.1" + shown)
            text = text.replace("127.0.0.1:%d" % actual, "127.0.0.1:%d" % port)
        return text

    def run(self, command, expected):
        """What the command prints, as lines."""
        line = re.fullmatch(r"ddhost serve --pty(.*)&\s*", command)
        if line:
            return self.start_line(line.group(1), expected)
        if re.fullmatch(r"ddhost listen.*&\s*", command):
            return self.start_job(command.rstrip().rstrip("&"))
        if command.strip() == "wait":
            return self.wait_jobs()
        serve = re.fullmatch(r"ddhost serve(.*)&\s*", command)
        if serve:
            self.start_server(serve.group(1))
            return []
        if command.strip() == "echo $?":
            return [str(self.last_exit)]
        try:
            done = subprocess.run(
                ["bash", "-c", self.to_actual(command)], cwd=self.scratch, env=self.env,
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                timeout=COMMAND_TIMEOUT, start_new_session=True, preexec_fn=dies_with_us)
        except subprocess.TimeoutExpired:
            return ["(did not end within %d s)" % COMMAND_TIMEOUT]
        self.last_exit = done.returncode
        text = self.to_document(done.stdout.decode("utf-8", errors="replace"))
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines

    @staticmethod
    def stop(process, _port):
        try:
            os.killpg(process.pid, signal.SIGINT)
            process.wait(timeout=10)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        process.stdout.close()

    def close(self):
        for process in self.jobs:
            self.stop(process, None)
        self.jobs = []
        for server in self.servers.values():
            self.stop(*server)
        self.servers.clear()
        for process, _ in self.lines:
            self.stop(process, None)
        self.lines = []


def update(path, results):
    """Writes the actual outputs in place of the expected ones."""
    lines = path.read_text(encoding="utf-8").split("\n")
    for example, actual in sorted(results, key=lambda r: r[0].line_number, reverse=True):
        start = example.line_number  # index of the first output line
        lines[start:start + len(example.expected)] = actual
    path.write_text("\n".join(lines), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ddhost", required=True)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("documents", nargs="*", help="default: README.md and docs/*.md")
    args = parser.parse_args()

    root = Path(args.root)
    documents = [Path(d) for d in args.documents] or \
        [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    passed = failed = 0
    for path in documents:
        examples = examples_of(path)
        if not examples:
            continue
        results = []
        with tempfile.TemporaryDirectory(prefix="ddhost-docs-") as scratch:
            document = Document(args.ddhost, scratch)
            try:
                for example in examples:
                    actual = document.run(example.command, example.expected)
                    results.append((example, actual))
                    if matches(example.expected, actual):
                        passed += 1
                        continue
                    failed += 1
                    if not args.update:
                        print("%s:%d: $ %s" % (path.relative_to(root), example.line_number,
                                               example.command))
                        print("  the document says:")
                        print("".join("    | %s\n" % line for line in example.expected), end="")
                        print("  ddhost printed:")
                        print("".join("    | %s\n" % line for line in actual), end="")
            finally:
                document.close()
        if args.update:
            update(path, [(e, a) for e, a in results if not matches(e.expected, a)])
    print("%d passed, %d failed" % (passed, failed))
    return 0 if args.update or failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
