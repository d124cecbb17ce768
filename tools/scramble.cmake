# Build-time scrambling of the contact addresses, in CMake itself so that every build (the
# host's and the mingw cross builds alike) runs the same step without a host compiler or
# another interpreter. Each plain byte p becomes (p + key byte) mod 256, the key bytes used in
# turn from the first; the installer's Unscramble undoes it.

# vardeline_scramble(OUTPUT KEY TEXT): OUTPUT receives the scrambled bytes of TEXT as C "\xNN"
# escapes.
function(vardeline_scramble output key text)
    string(HEX "${key}" keyHex)
    string(HEX "${text}" textHex)
    string(LENGTH "${key}" keyLength)
    string(LENGTH "${text}" textLength)
    set(escaped "")
    if(textLength GREATER 0)
        math(EXPR last "${textLength} - 1")
        foreach(i RANGE ${last})
            math(EXPR textAt "${i} * 2")
            math(EXPR keyAt "${i} % ${keyLength} * 2")
            string(SUBSTRING "${textHex}" ${textAt} 2 plainByte)
            string(SUBSTRING "${keyHex}" ${keyAt} 2 keyByte)
            math(EXPR sum "(0x${plainByte} + 0x${keyByte}) % 256" OUTPUT_FORMAT HEXADECIMAL)
            string(REGEX REPLACE "^0x(.)$" "0x0\\1" sum "${sum}")
            string(SUBSTRING "${sum}" 2 2 scrambledByte)
            string(APPEND escaped "\\x${scrambledByte}")
        endforeach()
    endif()
    set(${output} "${escaped}" PARENT_SCOPE)
endfunction()

function(vardeline_check_length variable length)
    string(LENGTH "${${variable}}" actual)
    if(NOT actual EQUAL length)
        message(FATAL_ERROR "${variable} must be ${length} characters long, "
                            "it has ${actual}: \"${${variable}}\"")
    endif()
endfunction()

# vardeline_write_contact_settings(HEADER): checks the build settings VARDELINE_SCRAMBLING_KEY,
# VARDELINE_SITE_ADDRESS and VARDELINE_MAIL_ADDRESS and writes HEADER with the key in plain
# and the two addresses scrambled; the plain addresses never reach it. The file is rewritten
# only when its text changes.
function(vardeline_write_contact_settings header)
    if(NOT VARDELINE_SCRAMBLING_KEY MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
        message(FATAL_ERROR "VARDELINE_SCRAMBLING_KEY must be nine lower-case letters a to z, "
                            "not \"${VARDELINE_SCRAMBLING_KEY}\"")
    endif()
    vardeline_check_length(VARDELINE_SITE_ADDRESS 32)
    vardeline_check_length(VARDELINE_MAIL_ADDRESS 30)
    vardeline_scramble(site "${VARDELINE_SCRAMBLING_KEY}" "${VARDELINE_SITE_ADDRESS}")
    vardeline_scramble(mail "${VARDELINE_SCRAMBLING_KEY}" "${VARDELINE_MAIL_ADDRESS}")
    file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT
"// Written by tools/scramble.cmake from the build settings VARDELINE_SCRAMBLING_KEY,
// VARDELINE_SITE_ADDRESS and VARDELINE_MAIL_ADDRESS: the key in plain, the addresses
// scrambled only (Unscramble gives them back).
#pragma once
#include <string_view>

inline constexpr std::string_view ScramblingKey{\"${VARDELINE_SCRAMBLING_KEY}\", 9};
inline constexpr std::string_view ScrambledSiteAddress{\"${site}\", 32};
inline constexpr std::string_view ScrambledMailAddress{\"${mail}\", 30};
")
endfunction()
