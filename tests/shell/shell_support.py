"""What the shell DLL's tests under wine share: running a wine program, a path as wine names it,
the fuzz corpus and which of its bad files the codec itself refuses. The caller puts
tests/desktop on sys.path first (desktop_support)."""
import subprocess
from pathlib import Path

from desktop_support import codec_rgba

CORPUS = Path(__file__).resolve().parent.parent.parent / "fuzz" / "corpus"


def wine_runner(program, timeout):
    """A wine(*args, check=True) that runs program with args, failing the test on a nonzero exit
    when check is set."""
    def wine(*args, check=True):
        done = subprocess.run([program, *map(str, args)], capture_output=True, text=True, timeout=timeout)
        if check and done.returncode != 0:
            raise AssertionError(f"{args}: {done.returncode}\n{done.stdout}{done.stderr}")
        return done
    return wine


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def codec_refuses(path):
    """Some of the fuzz corpus's bad files are read as their writer meant them (a wrong header
    size, redundant flags): only those the codec's own decode refuses are bad here."""
    try:
        codec_rgba(path)
        return False
    except subprocess.CalledProcessError:
        return True
