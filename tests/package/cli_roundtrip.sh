#!/usr/bin/env bash
# End to end through the command-line tool: build a saver from a small
# project, print its package, extract it and compare every file.
quorvel=$1
# shellcheck source=cli_scratch.sh
source "$(dirname "$0")/cli_scratch.sh"

head -c 4096 /dev/urandom > Template.res
head -c 3000 /dev/urandom > photo.jpg
head -c 2000 /dev/urandom > mask.JPG
head -c 1500 /dev/urandom > song.mp3
printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=2\r\nSndCount=1\r\n\r\n[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=1\r\nSplashFile=photo.jpg\r\n\r\n[Pic1]\r\nMediaStyle=0\r\nPicFileName=photo.jpg\r\nMasked=1\r\nMaskedFileName=mask.JPG\r\n\r\n[Pic2]\r\nMediaStyle=0\r\nPicFileName=missing.png\r\n\r\n[Snd]\r\nSndFileName1=song.mp3\r\n\r\n' > p.qvp

out=$("$quorvel" build p.qvp -o saver.txt --template Template.res)
[ -f saver.scr ] || fail "no saver.scr"
grep -q '^2 media, 1 sound, 0 support and 1 config files were added.$' <<<"$out" || fail "summary: $out"
cmp -n 4096 Template.res saver.scr || fail "program part changed"

# An existing output is kept without --force and replaced with it.
if "$quorvel" build p.qvp -o saver.scr --template Template.res 2>err.txt; then fail "overwrote without --force"; fi
grep -q 'exists' err.txt || fail "no message about the existing output"
"$quorvel" build p.qvp -o saver --template Template.res --force --self-installing >/dev/null
[ -f saver.exe ] || fail "no saver.exe"

info=$("$quorvel" info saver.exe)
grep -q '^InstallKind=1' <<<"$info" || fail "kind: $info"
grep -q '^PicFileName=.png' <<<"$info" || fail "unreadable file keeps its extension"
"$quorvel" extract saver.exe files > list.txt
[ "$(tr '\n' ' ' < list.txt)" = "Splash.jpg Pic1.jpg Pic1-mask.JPG Snd1.mp3 " ] || fail "list: $(cat list.txt)"
cmp files/Pic1.jpg photo.jpg && cmp files/Splash.jpg photo.jpg && cmp files/Pic1-mask.JPG mask.JPG &&
  cmp files/Snd1.mp3 song.mp3 || fail "extracted files differ"

if "$quorvel" info photo.jpg 2>/dev/null; then fail "info accepted a file without a package"; fi
if "$quorvel" build p.qvp -o x --template nothing.res 2>/dev/null; then fail "built without a template"; fi
[ ! -e x.scr ] || fail "failed build left an output"
# A target names the template in the tool's res folder; unknown ones are refused.
if "$quorvel" build p.qvp -o y --target amiga 2>err.txt; then fail "built for an unknown target"; fi
grep -q "unknown target 'amiga'" err.txt || fail "no message about the target: $(cat err.txt)"

# What the project loader refuses is not built, with the loader's message.
sed 's/^\[Settings\]/[Background]\r\nBgStyle=2\r\nBgPatternString=Bad|zz,0,0,0,0,0,0\r\n\r\n[Settings]/' p.qvp > bad.qvp
if "$quorvel" project summary bad.qvp >/dev/null 2>&1; then fail "summary took a bad pattern string"; fi
if "$quorvel" build bad.qvp -o bad --template Template.res 2>err.txt; then fail "built a project the loader refuses"; fi
grep -q "'zz' is not a valid integer value" err.txt || fail "not the loader's message: $(cat err.txt)"
[ ! -e bad.scr ] || fail "refused build left an output"
echo ok
