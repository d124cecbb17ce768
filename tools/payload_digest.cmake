# Writes the SHA-256 of a file as 64 lower-case hexadecimal digits, with no line end: the
# installer checks the payload it wrote against it before installing anything.
#   cmake -DINPUT=payload.zip -DOUTPUT=payload.sha256 -P payload_digest.cmake
file(SHA256 "${INPUT}" digest)
file(WRITE "${OUTPUT}" "${digest}")
