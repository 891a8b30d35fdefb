#!/usr/bin/env bash
# Cross-compiles the library, quorvex-cli and the tests for 64-bit Windows
# (MinGW-w64) into build-windows/ and runs the tests under Wine: the unit
# tests, the command line's Windows tests, the comparison of every bundled
# template's output with the Linux build's (build/, made when missing), and
# the conformance suite against quorvex-cli.exe when it is present.
#   bash scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

if [[ ! -x build/cli/quorvex-cli ]]; then
  cmake -S . -B build -G Ninja -DQUORVEX_BUILD_APP=OFF
  cmake --build build -j2 --target quorvex-cli
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BUILD_APP=OFF -DQUORVEX_HOST_CLI="$PWD/build/cli/quorvex-cli"
cmake --build build-windows -j2

# Left out under Wine, each for a reason of its own:
#  - install_client, thread_sanitizer: they build with the host's compilers;
#  - links: Wine cannot create symbolic links or junctions, so the cases that
#    plant one cannot run (the Windows run folder opens every name without
#    following a reparse point, as the POSIX one does);
#  - letter case and separators: these cases expect a file system that tells
#    letter case apart and names joined with "/", as Linux has;
#  - TypeLibrary.ReadsTheInterfaceAsVbNamesIt takes minutes under Wine.
# A parameterised test's name has its instantiation before it and its
# parameter after it ("Jobs/WriterRun.X/1  # GetParam() = 1").
skip='^([^/]*/)?(install_client|thread_sanitizer'
skip+='|HeldFolder\.OpensNeverFollowALink|FileOps\.DeletesFilesAndLinksButNeverTargetsOrFolders|FindInputIn\.FindsEntriesAndLinkTargetsInTheFolder'
skip+='|FileSearch\.ListsFilesAndLinksDirectlyInFolderOnly'
skip+='|PathTools\.(FullPathIsAbsoluteAndNormalised|ResolvesWindowsPathsAgainstTheProjectFolder|SeesAFolderChangedBetweenTwoResolves|AFolderLeftAloneForLongIsStillSeenToChange)'
skip+='|Classes\.ClassLinesOfTheProjectFile|WriterRun\.(EachCallbackWritesItsSectionWithItsObject|GroupFilesAreNamedAfterTheProject)'
skip+='|Reference\.FileNamedSectionsWriteBesideTheLevelFiles'
skip+='|Routing\.(HostileExtensionsStayInTheOutputFolder|ALossInAContinuedFileNamesTheFileThatIsOpen|AFileThatCannotBeOpenedCostsItsSectionsOnly)'
skip+='|TypeLibrary\.ReadsTheInterfaceAsVbNamesIt)(/.*)?$'
# Wine's own server now and then drops a test program at its start ("wine
# client error: recvmsg"): such a run is tried again, a real failure fails
# every time.
QUORVEX_SOURCE_DIR="$PWD" ctest --test-dir build-windows -j2 --timeout 120 --output-on-failure \
  --repeat until-pass:3 -E "$skip"

check=../shared/conformance/check
if [[ -f "$check" ]]; then
  python3 "$check" --mended tests/conformance-mended build-windows/quorvex-cli-wine
fi
