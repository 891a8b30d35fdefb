#!/usr/bin/env bash
# Builds both release packages into dist/ and checks each:
#   quorvex-VERSION-win64.zip   (cross-compiled with MinGW-w64; its
#                                quorvex-cli.exe --version runs under Wine)
#   quorvex_VERSION_amd64.deb   (unpacked into a clean folder with dpkg -x;
#                                its quorvex-cli --version runs)
# Installs what it needs with apt first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y dpkg-dev  # dpkg-shlibdeps, for the .deb's dependencies
fi

version=$(sed -n 's/^project(Quorvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist="$PWD/dist"
mkdir -p "$dist"

cmake -S . -B build-package-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BUILD_TESTS=OFF -DQUORVEX_BUILD_APP=OFF
cmake --build build-package-windows -j2
(cd build-package-windows && cpack -G ZIP -B "$dist")

cmake -S . -B build-package-linux -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BUILD_TESTS=OFF -DQUORVEX_BUILD_APP=ON
cmake --build build-package-linux -j2
(cd build-package-linux && cpack -G DEB -B "$dist")
rm -rf "$dist/_CPack_Packages"

zip="$dist/quorvex-$version-win64.zip"
deb="$dist/quorvex_${version}_amd64.deb"
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT

(cd "$check" && cmake -E tar xf "$zip")
for f in bin/quorvex-cli.exe bin/libquorvex.dll lib/libquorvex.dll.a lib/libquorvex.a include/quorvex/quorvex.h \
         share/quorvex/templates/html.qvt README.md LICENSE; do
  [[ -f "$check/quorvex-$version-win64/$f" ]] || { echo "package.sh: $f is missing from $zip" >&2; exit 1; }
done
bash scripts/wine-run.sh "$check/quorvex-$version-win64/bin/quorvex-cli.exe" --version

dpkg -x "$deb" "$check/deb"
for f in usr/bin/quorvex usr/bin/quorvex-cli usr/share/quorvex/templates/html.qvt usr/include/quorvex/quorvex.h; do
  [[ -e "$check/deb/$f" ]] || { echo "package.sh: $f is missing from $deb" >&2; exit 1; }
done
ls "$check"/deb/usr/lib/*/libquorvex.so.2 >/dev/null  # the multiarch folder, as Debian puts libraries
"$check/deb/usr/bin/quorvex-cli" --version
echo "Packages: $zip $deb"
