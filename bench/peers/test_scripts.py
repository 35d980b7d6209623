"""Runs bench/compare-peers and bench/frames against fake programs, which
check the arguments and environment each run gets and print known figures,
and runs the real peer program and memory floor on a generated sphere.

  python3 test_scripts.py [--peer PATH] [--floor PATH]"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

BENCH = Path(__file__).resolve().parents[1]
REAL = {}


def sphere_3ds(centre_x=760.0, centre_y=490.0, radius=300.0, rings=16, segments=24):
    """A UV sphere in view pixels as a one-object 3DS file."""
    points = []
    for ring in range(rings + 1):
        theta = math.pi * ring / rings
        for segment in range(segments):
            phi = 2 * math.pi * segment / segments
            points.append((centre_x + radius * math.sin(theta) * math.cos(phi),
                           centre_y + radius * math.cos(theta), radius * math.sin(theta) * math.sin(phi)))
    faces = []
    for ring in range(rings):
        for segment in range(segments):
            a = ring * segments + segment
            b = ring * segments + (segment + 1) % segments
            faces += [(a, b, a + segments), (b, b + segments, a + segments)]

    def chunk(chunk_id, data):
        return struct.pack("<HI", chunk_id, 6 + len(data)) + data

    vertices = struct.pack("<H", len(points)) + b"".join(struct.pack("<3f", *p) for p in points)
    face_list = struct.pack("<H", len(faces)) + b"".join(struct.pack("<4H", *f, 0) for f in faces)
    mesh = chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, face_list))
    return chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, b"sphere\0" + mesh)))


def nested_chunks(depth):
    """Main chunks each holding the next, `depth` deep, and nothing else."""
    return b"".join(struct.pack("<HI", 0x4D4D, 6 * (depth - level)) for level in range(depth))


# Fakes of the built programs. The fake renderer lists 20 models named
# "Fake N", 18 the default; its median is its drawing model plus one (50
# with F1), a tenth of that over the speck file of the fixed-cost runs; the
# peer's is always 10.
FAKE_RENDER = """\
import sys, shutil
args = sys.argv[1:]
if args == ["--models"]:
    for m in range(20): print(f"{{m}}\\tFake {{m}}" + ("\\tdefault" if m == 18 else ""))
    sys.exit(0)
keys = args[args.index("--keys") + 1].split(",") if "--keys" in args else []
model = int(args[args.index("--model") + 1])
if args[-1].endswith("speck.asc") and "--object" not in args:
    if "Faces: 1" not in open(args[-1]).read(): sys.exit("not one face")
    print(f"frames={{args[args.index('--frames') + 1]}} median_ms={{(model + 1) / 10}} min_ms=0.1 max_ms=9")
    sys.exit(0)
if "--object" not in args or args[args.index("--object") + 1] != "pot": sys.exit("not the teapot")
script = open(args[args.index("--script") + 1]).read().splitlines() if "--script" in args else []
if "F8" in keys or "key F8" in script: shutil.copy({sphere!r}, "object.3ds")
if "--timing" in args and script != {expected_script!r}: sys.exit(f"script {{script}}")
if "--timing" in args:
    median = 50 if "F1" in keys else model + 1
    print("other output")
    print(f"frames={{args[args.index('--frames') + 1]}} median_ms={{median}} min_ms=0.5 max_ms=99")
"""

FAKE_PEER = """\
import os, sys
args = sys.argv[1:]
model = int(args[args.index("--model") + 1])
threads = 2 if model <= 8 else 1 if model <= 14 else 4
if os.environ.get("LP_NUM_THREADS") != {peer_threads}: sys.exit(f"model {{model}}: wrong LP_NUM_THREADS")
if args[args.index("--size") + 1] != "1520x980": sys.exit("wrong size")
if open(args[-1], "rb").read(2) != b"MM": sys.exit("not the saved object")
print("frames=3 median_ms=10 min_ms=9 max_ms=11")
"""

FAKE_FLOOR = 'print("floor_ms=2.5")\n'


class Fakes:
    # expected_script: the lines every timed run of ours must be given
    # (none without --script); peer_threads: what LP_NUM_THREADS must hold.
    def __init__(self, folder, render=FAKE_RENDER, expected_script=(), peer_threads="str(threads)"):
        self.root = Path(folder)
        sphere = self.root / "sphere.3ds"
        sphere.write_bytes(sphere_3ds())
        self.install("app/brandlow-render", render.format(sphere=str(sphere), expected_script=list(expected_script)))
        self.install("bench/peers/osmesa_peer", FAKE_PEER.format(peer_threads=peer_threads))
        self.install("bench/peers/memory_floor", FAKE_FLOOR)

    def install(self, relative, body):
        path = self.root / "build" / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(f"#!{sys.executable}\n{body}")
        path.chmod(0o755)

    def run(self, script, *args):
        env = dict(os.environ, BUILD_DIR=str(self.root / "build"))
        return subprocess.run([sys.executable, BENCH / script, *args], capture_output=True, text=True, env=env,
                              check=False)


class ScriptTest(unittest.TestCase):
    def test_compare_peers_prints_medians_ratios_floor_and_worst(self):
        with tempfile.TemporaryDirectory() as folder:
            done = Fakes(folder).run("compare-peers", "--frames", "3", "--rounds", "2")
            self.assertEqual(done.returncode, 0, done.stderr)
            expected = [f"model={m} ours_ms={m + 1:.3f} peer_ms=10.000 ratio={(m + 1) / 10:.3f}"
                        for m in (1, 2, 5, 9, 15, 16)]
            fixed = [f"model={m} fixed_ms={(m + 1) / 10:.3f}" for m in (1, 2, 5, 9, 15, 16)]
            self.assertEqual(done.stdout.splitlines(),
                             expected + ["floor_ms=2.500"] + fixed + ["worst_ratio=1.700", "worst_fixed_over_floor=0.680"])

    def test_compare_peers_prepares_both_with_the_script_and_can_leave_llvmpipe_its_threads(self):
        with tempfile.TemporaryDirectory() as folder:
            script = Path(folder) / "split.txt"
            script.write_text("ldown 1690 230\nlup 1690 230\nkey T\n")
            fakes = Fakes(folder, expected_script=script.read_text().splitlines(), peer_threads="None")
            done = fakes.run("compare-peers", "--frames", "3", "--rounds", "1", "--script", str(script),
                             "--peer-threads", "default")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("model=16 ours_ms=17.000 peer_ms=10.000 ratio=1.700", done.stdout)

    def test_frames_writes_a_row_per_model_and_motion_blur(self):
        with tempfile.TemporaryDirectory() as folder:
            page = Path(folder) / "performance.md"
            peers = Path(folder) / "peers.txt"
            peers.write_text("model=1 ours_ms=2.000 peer_ms=10.000 ratio=0.200\nworst_ratio=0.200\n")
            done = Fakes(folder).run("frames", "--frames", "3", "--out", str(page), "--peers", str(peers))
            self.assertEqual(done.returncode, 0, done.stderr)
            text = page.read_text()
            for model in (0, 9, 19):
                self.assertIn(f"| {model} | Fake {model} | {model + 1:.2f} | 0.50 | 99.00 |", text)
            self.assertIn('| 18 + "mot. blur" on | Fake 18 | 50.00 |', text)
            self.assertIn("worst_ratio=0.200", text)
            self.assertEqual(sum(line.startswith("| ") for line in text.splitlines()), 1 + 20 + 1)

    def test_frames_keeps_the_hand_written_fast_paths_section(self):
        with tempfile.TemporaryDirectory() as folder:
            page = Path(folder) / "performance.md"
            page.write_text("# Performance\n\n| 1 | old row |\n\n## Fast paths\n\nBefore and after.\n")
            done = Fakes(folder).run("frames", "--frames", "3", "--out", str(page))
            self.assertEqual(done.returncode, 0, done.stderr)
            text = page.read_text()
            self.assertNotIn("old row", text)
            self.assertTrue(text.endswith("\n## Fast paths\n\nBefore and after.\n"), text[-200:])
            self.assertEqual(text.count("## Fast paths"), 1)

    def test_failures_are_reported_not_hidden(self):
        cases = [
            ("missing build", lambda fakes: (fakes.root / "build" / "app" / "brandlow-render").unlink(),
             "compare-peers", "is not built"),
            ("no timing line",
             lambda fakes: fakes.install("app/brandlow-render",
                                         "import sys\nprint('0\\tFake\\tdefault' if sys.argv[1:] == ['--models'] else 'hello')"),
             "frames", "no timing line"),
            ("no model list", lambda fakes: fakes.install("app/brandlow-render", "print('hello')"),
             "frames", "cannot read 'hello'"),
            ("failing peer", lambda fakes: fakes.install("bench/peers/osmesa_peer", "import sys; sys.exit('broken')"),
             "compare-peers", "broken"),
            ("no object saved", lambda fakes: fakes.install("app/brandlow-render", "pass"),
             "compare-peers", "no object.3ds"),
        ]
        for label, spoil, script, message in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                fakes = Fakes(folder)
                spoil(fakes)
                done = fakes.run(script, "--frames", "2", "--rounds", "1") if script == "compare-peers" else \
                    fakes.run(script, "--frames", "2", "--out", str(Path(folder) / "out.md"))
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn(message, done.stderr)


class PeerProgramTest(unittest.TestCase):
    def setUp(self):
        if "peer" not in REAL:
            self.skipTest("osmesa_peer is not built")

    def run_peer(self, *args):
        return subprocess.run([REAL["peer"], *args], capture_output=True, text=True,
                              env=dict(os.environ, LP_NUM_THREADS="1"), check=False)

    def test_every_model_draws_the_sphere(self):
        with tempfile.TemporaryDirectory() as folder:
            sphere = Path(folder) / "sphere.3ds"
            sphere.write_bytes(sphere_3ds(centre_x=80, centre_y=60, radius=40))
            for model in (1, 2, 5, 9, 15, 16):
                with self.subTest(model=model):
                    image = Path(folder) / f"m{model}.ppm"
                    done = self.run_peer("--model", str(model), "--frames", "2", "--size", "160x120",
                                         "--ppm", str(image), str(sphere))
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertRegex(done.stdout, r"^frames=2 median_ms=[0-9.]+ min_ms=[0-9.]+ max_ms=[0-9.]+\n$")
                    pixels = image.read_bytes()[len(b"P6\n160 120\n255\n"):]
                    self.assertEqual(len(pixels), 160 * 120 * 3)
                    lit = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] != b"\0\0\0")
                    # The disc of radius 40 covers about 5000 pixels; its edges a fraction.
                    self.assertGreater(lit, 500 if model == 9 else 4000)
                    self.assertLess(lit, 6000)
                    corner = pixels[:3]
                    self.assertEqual(corner, b"\0\0\0")

    def test_bad_input_is_refused_without_a_crash(self):
        whole = sphere_3ds()
        with tempfile.TemporaryDirectory() as folder:
            cases = [("empty", b"", 1), ("not 3DS", b"hello world", 1), ("header only", whole[:6], 1),
                     ("truncated vertex list", whole[:40], 1), ("truncated faces", whole[:len(whole) - 100], 0),
                     ("deep nesting", nested_chunks(200000), 1)]
            for label, data, status in cases:
                with self.subTest(label):
                    path = Path(folder) / "bad.3ds"
                    path.write_bytes(data)
                    done = self.run_peer("--frames", "1", "--size", "64x64", str(path))
                    self.assertEqual(done.returncode, status, done.stderr)
            for args in (["--model", "3", str(path)], ["--frames", "0", str(path)], ["--size", "64", str(path)], []):
                with self.subTest(args=args):
                    self.assertEqual(self.run_peer(*args).returncode, 2)


class MemoryFloorTest(unittest.TestCase):
    def setUp(self):
        if "floor" not in REAL:
            self.skipTest("memory_floor is not built")

    def test_prints_the_floor(self):
        done = subprocess.run([REAL["floor"], "--size", "64x64", "--rounds", "3"], capture_output=True, text=True,
                              check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout, r"^floor_ms=[0-9.]+\n$")
        self.assertEqual(subprocess.run([REAL["floor"], "--rounds", "0"], capture_output=True, check=False).returncode,
                         2)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=textwrap.dedent(__doc__))
    parser.add_argument("--peer")
    parser.add_argument("--floor")
    known, rest = parser.parse_known_args()
    REAL.update({key: value for key, value in (("peer", known.peer), ("floor", known.floor)) if value})
    unittest.main(argv=[sys.argv[0], *rest])
