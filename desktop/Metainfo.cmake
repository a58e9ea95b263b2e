# SPDX-License-Identifier: MIT
# Writes the AppStream entry from its template. The screenshot goes in only with an
# address to fetch it from: AppStream takes no local file, and a validator with the
# network checks that the address answers.
# cmake -DTEMPLATE=IN -DOUTPUT=OUT -DAPP_ID=ID -DVERSION=V [-DSCREENSHOT_URL=URL] -P Metainfo.cmake
foreach(required IN ITEMS TEMPLATE OUTPUT APP_ID VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Metainfo.cmake: ${required} is not given")
  endif()
endforeach()
set(SCREENSHOTS "")
if(SCREENSHOT_URL)
  string(REPLACE "&" "&amp;" url "${SCREENSHOT_URL}")
  string(REPLACE "<" "%3C" url "${url}")
  # docs/screenshot.png, which the README shows.
  string(CONCAT SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>Kvarnel with the bundled torus knot turning</caption>\n"
    "      <image type=\"source\" width=\"714\" height=\"356\">${url}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
