"""Helpers shared by bench/frames and bench/compare-peers: where the built
programs are, how to show the teapot in a drawing model, and reading the timing
lines the programs print."""

import os
import re
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
COMPARABLE_MODELS = (1, 2, 5, 9, 15, 16)

_FIELD = re.compile(r"([a-z_]+)=([-+0-9.eE]+|nan|inf)")


class BenchError(Exception):
    """A program is missing, failed or printed no figure."""


def build_dir():
    """$BUILD_DIR (default build), relative to the repository unless absolute."""
    path = Path(os.environ.get("BUILD_DIR", "build"))
    return path if path.is_absolute() else REPO / path


def program(relative):
    path = build_dir() / relative
    if not os.access(path, os.X_OK):
        raise BenchError(f"{path} is not built (make build, or set BUILD_DIR)")
    return path


def drawing_models(render):
    """The drawing models `render` (brandlow-render) lists with --models: a list
    of (number, name) in number order, and the number of the default."""
    models, default = [], None
    for line in run([render, "--models"], "brandlow-render").splitlines():
        fields = line.split("\t")
        if len(fields) not in (2, 3) or not fields[0].isdigit() or fields[2:] not in ([], ["default"]):
            raise BenchError(f"brandlow-render --models: cannot read '{line}'")
        models.append((int(fields[0]), fields[1]))
        if fields[2:] == ["default"]:
            default = int(fields[0])
    if not models or default is None:
        raise BenchError("brandlow-render --models listed no models or no default")
    return models, default


def model_args(model, *keys):
    """brandlow-render arguments that show the teapot in `model`, then press
    `keys` (if any)."""
    args = ["--model", str(model), "--object", "pot"]
    return args + (["--keys", ",".join(keys)] if keys else [])


def worker_count(model):
    """Threads Brandlow draws `model` with: halves, the calling thread, quadrants."""
    if model <= 8:
        return 2
    if model <= 14:
        return 1
    return 4


def view_size(screen_width, screen_height):
    """The view of a screen: 400 pixels for the panels, 100 rows below."""
    return (screen_width - 400) // 4 * 4, screen_height - 100


def parse_screen(text):
    match = re.fullmatch(r"(\d+)x(\d+)", text)
    if not match or int(match.group(1)) <= 400 or int(match.group(2)) <= 100:
        raise BenchError(f"screen '{text}' must be WxH with W > 400 and H > 100")
    return int(match.group(1)), int(match.group(2))


def timing_fields(output, name):
    """The key=value figures of the last line of `output` that has any."""
    for line in reversed(output.strip().splitlines()):
        fields = {key: float(value) for key, value in _FIELD.findall(line)}
        if fields:
            return fields
    raise BenchError(f"{name} printed no timing line")


def run(command, name, env=None, cwd=None):
    """Runs `command`; its stdout, or BenchError with its stderr."""
    try:
        done = subprocess.run([str(part) for part in command], capture_output=True, text=True, env=env, cwd=cwd,
                              check=False)
    except OSError as error:
        raise BenchError(f"{name} could not start: {error}") from error
    if done.returncode != 0:
        raise BenchError(f"{name} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def figure(output, name, key):
    fields = timing_fields(output, name)
    if key not in fields:
        raise BenchError(f"{name} printed no {key}")
    return fields[key]


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def positive_int(text):
    value = int(text)
    if value < 1:
        raise ValueError(text)
    return value


def main_guard(body):
    """Runs `body`, turning BenchError into a message and exit status 1."""
    try:
        body()
    except BenchError as error:
        print(f"{Path(sys.argv[0]).name}: {error}", file=sys.stderr)
        sys.exit(1)
