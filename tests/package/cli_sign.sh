#!/usr/bin/env bash
# quorvel build --sign end to end, without Wine: a certificate made here,
# a Windows saver signed with it that verifies and still reads, and the ways
# signing must fail. A stand-in osslsigncode early on PATH records how it was
# called, so that the password is seen on no command line and in no
# environment, only on the descriptor it was handed.
quorvel=$1
# shellcheck source=cli_scratch.sh
source "$(dirname "$0")/cli_scratch.sh"

head -c 3000 /dev/urandom > photo.jpg
printf '[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=1\r\nSndCount=0\r\n\r\n[Pic1]\r\nMediaStyle=0\r\nPicFileName=photo.jpg\r\n\r\n[Snd]\r\n' > p.qvp

# A folder whose name a shell would act on: no shell may see it.
odd='a dir; touch SHELL-RAN $(touch SHELL-RAN)'
mkdir -p "$odd"
password="s3cret-$$ with spaces"
export QUORVEL_SIGN_PASSWORD=$password
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvel test signer" \
  -keyout key.pem -out cert.pem >/dev/null 2>&1
openssl pkcs12 -export -inkey key.pem -in cert.pem -out "$odd/signer.pfx" -passout env:QUORVEL_SIGN_PASSWORD

real=$(command -v osslsigncode)
mkdir bin
cat > bin/osslsigncode <<STUB
#!/bin/bash
printf '%s\n' "\$*" >> "$work/args.log"
env >> "$work/env.log"
if [ "\$1" = sign ]; then
  cat /dev/fd/3 > "$work/fd3.log"
  exec "$real" "\$@" 3<"$work/fd3.log"
fi
exec "$real" "\$@"
STUB
chmod +x bin/osslsigncode

PATH=$work/bin:$PATH "$quorvel" build p.qvp -o plain.scr --target windows >/dev/null
PATH=$work/bin:$PATH "$quorvel" build p.qvp -o signed.scr --target windows \
  --sign "$odd/signer.pfx" --sign-ca cert.pem > out.txt
grep -q '^Signed with .* and verified.$' out.txt || fail "no word of the signature: $(cat out.txt)"
osslsigncode verify -CAfile cert.pem -in signed.scr >verify.txt 2>&1 || fail "does not verify: $(tail -3 verify.txt)"
[ ! -e SHELL-RAN ] && [ ! -e "$odd/SHELL-RAN" ] || fail "a shell read the certificate's path"
[ "$(cat fd3.log)" = "$password" ] || fail "osslsigncode did not get the password on its descriptor"
! grep -qF "$password" args.log || fail "the password was on a command line"
! grep -qF "$password" env.log || fail "the password was in osslsigncode's environment"
[ -z "$(ls -A "$odd" | grep -v '^signer.pfx$')" ] && ! ls signed.scr.* >/dev/null 2>&1 || fail "files left behind"

# The signed saver reads like the unsigned one.
[ "$("$quorvel" info signed.scr)" = "$("$quorvel" info plain.scr)" ] || fail "info differs for the signed saver"
"$quorvel" extract signed.scr s >/dev/null && "$quorvel" extract plain.scr p >/dev/null
diff -r s p || fail "extract differs for the signed saver"
cmp s/Pic1.jpg photo.jpg || fail "the extracted picture differs"

# Failures: each keeps the saver unsigned, or builds nothing, and says why.
refused() {  # WHAT EXPECTED-MESSAGE ARGS... (the build must fail)
  local what=$1 msg=$2
  shift 2
  if "$quorvel" build p.qvp --force "$@" >/dev/null 2>err.txt; then fail "$what: built"; fi
  grep -q -- "$msg" err.txt || fail "$what: $(cat err.txt)"
}
refused "a Linux saver" "signs Windows savers" -o l.scr --target linux --sign "$odd/signer.pfx"
[ ! -e l.scr ] || fail "a refused Linux build left a saver"
refused "a trust list alone" "it needs --sign" -o t.scr --target windows --sign-ca cert.pem
refused "a missing certificate" "cannot read the certificate" -o m.scr --target windows --sign nothing.pfx
QUORVEL_SIGN_PASSWORD=wrong refused "a wrong password" "stays unsigned" -o w.scr --target windows \
  --sign "$odd/signer.pfx"
if osslsigncode verify -in w.scr >/dev/null 2>&1; then fail "a wrong password gave a signature"; fi
refused "a certificate nobody trusts" "does not verify" -o u.scr --target windows --sign "$odd/signer.pfx"
cmp -s u.scr plain.scr || fail "a saver that did not verify was not left as built"
# No password set and no terminal to ask on.
unset QUORVEL_SIGN_PASSWORD
if setsid -w "$quorvel" build p.qvp -o n.scr --force --target windows --sign "$odd/signer.pfx" \
  </dev/null >/dev/null 2>err.txt; then fail "signed without a password"; fi
grep -q "no password for" err.txt || fail "no password: $(cat err.txt)"
[ ! -e n.scr ] || fail "a build without a password left a saver"
echo ok
