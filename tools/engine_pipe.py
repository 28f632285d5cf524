"""An engine process driven through its standard input and output: the one pipe that the
match drivers, the data tools and the protocol tests share.

    engine = EnginePipe("build/quodrel --uci", cwd=scratch_dir)
    engine.uci([("Hash", "16")])          # "uci" ... "uciok", the options, "isready"
    engine.send("position startpos")
    engine.send("go nodes 1000")
    reply = engine.read_until("bestmove")  # every line up to and including the bestmove
    engine.quit()

Output is read on a thread of its own, so that a read can wait until a deadline (a time of
time.monotonic()) rather than forever. Every line sent and read is kept in `transcript`
("> sent", "< read") for a failure report. Lines are bytes decoded as Latin-1, so that no
output of a hostile session can stop the reader.
"""
import queue
import shlex
import subprocess
import threading
import time


class EngineError(RuntimeError):
    """The engine ended, closed its input or did not answer in time."""


def command_words(command):
    """A command line (text, split as a shell would) or a list of words."""
    return shlex.split(command) if isinstance(command, str) else list(command)


class EnginePipe:
    def __init__(self, command, cwd=None, keep_stderr=False):
        self.proc = subprocess.Popen(command_words(command), cwd=cwd, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE if keep_stderr else subprocess.DEVNULL)
        self.lines = queue.Queue()
        self.transcript = []
        self.stderr_text = b""
        threading.Thread(target=self._read_stdout, daemon=True).start()
        if keep_stderr:
            threading.Thread(target=self._read_stderr, daemon=True).start()

    def _read_stdout(self):
        for raw in iter(self.proc.stdout.readline, b""):
            self.lines.put(raw.decode("latin-1").rstrip("\r\n"))
        self.lines.put(None)

    def _read_stderr(self):
        self.stderr_text = self.proc.stderr.read()

    def send(self, text):
        self.transcript.append("> " + text)
        try:
            self.proc.stdin.write((text + "\n").encode("latin-1"))
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise EngineError("the engine closed its input")

    def read_line(self, deadline=None, waiting_for="a line"):
        """The next line; waits until `deadline` (None: as long as it takes)."""
        try:
            if deadline is None:
                line = self.lines.get()
            else:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.01))
        except queue.Empty:
            raise EngineError("no answer within the time while waiting for " + waiting_for)
        if line is None:
            self.lines.put(None)  # every later read sees the end too
            raise EngineError("the engine ended while waiting for " + waiting_for)
        self.transcript.append("< " + line)
        return line

    def read_until(self, start, seconds=None):
        """The lines up to and including the first that begins with `start`."""
        deadline = None if seconds is None else time.monotonic() + seconds
        lines = []
        while True:
            lines.append(self.read_line(deadline, start))
            if lines[-1].startswith(start):
                return lines

    def set_option(self, name, value):
        self.send("setoption name %s value %s" % (name, value))

    def ready(self, seconds=None):
        self.send("isready")
        return self.read_until("readyok", seconds)

    def uci(self, options=(), seconds=None):
        """The UCI handshake, then each (name, value) option and "isready". Returns the
        handshake's lines."""
        self.send("uci")
        handshake = self.read_until("uciok", seconds)
        for name, value in options:
            self.set_option(name, value)
        self.ready(seconds)
        return handshake

    def quit(self, seconds=10):
        """Sends "quit" and waits for the end; kills the process when it does not end in
        time. Returns the exit status (None when it had to be killed)."""
        try:
            self.send("quit")
            return self.proc.wait(timeout=seconds)
        except (EngineError, subprocess.TimeoutExpired):
            self.kill()
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
