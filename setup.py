"""The build step of the Python package: CMake builds the module imset._imset
for the Python that runs this, and the wheel takes it with the shipped ray
types (imset/data/). Everything else is in pyproject.toml."""
import hashlib
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
TYPES = SOURCE / "data" / "extreme-rays-types.txt"


def project_version():
    """The version CMakeLists.txt's project() gives, so the two never differ."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(imset-check VERSION ([0-9.]+)", text).group(1)


def pybind11_dir():
    """pybind11's CMake files: from the pybind11 Python package where there
    is one (an isolated build fetches it), else CMake finds Debian's."""
    try:
        import pybind11
    except ImportError:
        return []
    return ["-Dpybind11_DIR=" + pybind11.get_cmake_dir()]


class CMakeBuild(build_ext):
    """Configures a release build with only what the module needs and builds
    the one target, imset_python."""

    def build_extension(self, ext):
        # One CMake build per interpreter: the cache holds the Python it found.
        interpreter = hashlib.sha256(sys.executable.encode()).hexdigest()[:12]
        build = Path(self.build_temp).resolve() / ("cmake-" + interpreter)
        build.mkdir(parents=True, exist_ok=True)
        configure = [
            "cmake", "-S", str(SOURCE), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DPython3_EXECUTABLE=" + sys.executable,
            "-DIMSET_BUILD_TESTS=OFF", "-DIMSET_BUILD_RAYS=OFF", "-DIMSET_BUILD_PYTHON=ON",
        ] + pybind11_dir()
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "imset_python", "-j", jobs], check=True)
        built = list((build / "python" / "imset").glob("_imset*.so"))
        if len(built) != 1:
            sys.exit("the CMake build made no module imset._imset: see its messages above")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        data = target.parent / "data"
        data.mkdir(exist_ok=True)
        shutil.copyfile(TYPES, data / TYPES.name)


setup(
    version=project_version(),
    ext_modules=[Extension("imset._imset", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
