# Installing Fit Check (cmake --install). The player release tarball, which carries its
# libraries, is made by scripts/make-release instead.
#
# The game makes its executable's directory the working directory and reads every
# picture and tune through "../../assets/...", so the asset tree must be a directory
# named "assets" two levels above the directory that holds the real executable.
# That rules out the plain <prefix>/bin/fitcheck + <prefix>/share/fitcheck layout,
# so the install keeps the game's own tree in one private directory and points the
# usual places at it:
#
#   <prefix>/bin/fitcheck                            -> relative symlink to the real
#                                                       executable (the launcher on PATH)
#   <prefix>/lib/fitcheck/bin/<arch>/fitcheck        the real executable
#   <prefix>/lib/fitcheck/assets                     -> relative symlink to ../../share/fitcheck/assets
#   <prefix>/share/fitcheck/assets/{img,ui,music}    the 32 pictures, the focus, hint and
#                                                    volume pictures, the 4 pieces of music
#   <prefix>/share/applications/<id>.desktop         desktop entry
#   <prefix>/share/metainfo/<id>.metainfo.xml        AppStream metainfo
#   <prefix>/share/icons/hicolor/{16x16..512x512,scalable}/apps/<id>.{png,svg}
#   <prefix>/share/man/man6/fitcheck.6                  the manual page, naming these paths
#
# Why this shape (with GNUInstallDirs' names; "lib" above is CMAKE_INSTALL_LIBDIR):
# - An application may keep its private programs in one subdirectory of the library
#   directory (<prefix>/lib/<app>), so that is the game's private tree. The real
#   executable sits two levels below it, in bin/<arch>, which names the machine the
#   build is for and gives the two levels the asset paths need.
# - Pictures and music do not depend on the machine, so they live under the data
#   directory like every other application's data; the private tree reaches them
#   through the "assets" symlink. "../../assets" from the executable's directory
#   therefore lands on <prefix>/share/fitcheck/assets.
# - The launcher is a symlink, not a script: the game resolves /proc/self/exe, so it
#   finds its real directory whichever name started it.
# All links are relative, so the installed tree can be moved as a whole.

include(GNUInstallDirs)

set(FITCHECK_APP_ID "org.example.fitcheck" CACHE STRING
    "Reverse-DNS id of the desktop entry, icon and AppStream metainfo")
set(FITCHECK_HOMEPAGE "https://example.org/fitcheck" CACHE STRING
    "Home page named in the AppStream metainfo")
set(FITCHECK_SCREENSHOT_URL "${FITCHECK_HOMEPAGE}/docs/screenshots" CACHE STRING
    "Web address of the directory that serves docs/screenshots, for the AppStream metainfo")
set(FITCHECK_DEVELOPER_ID "org.example" CACHE STRING "AppStream developer id")
set(FITCHECK_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression of the game")
set(FITCHECK_RELEASE_DATE "2026-12-17")

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" fitcheck_arch)
if(NOT fitcheck_arch)
  set(fitcheck_arch native)
endif()
# Distributions put games elsewhere (Debian: games, lib/games/fitcheck and
# share/games/fitcheck/assets; scripts/make-deb sets them). Relative to the prefix.
set(FITCHECK_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Directory of the fitcheck launcher")
set(FITCHECK_INSTALL_PKGDIR "${CMAKE_INSTALL_LIBDIR}/fitcheck" CACHE STRING
    "The game's private tree: bin/<arch>/fitcheck and the assets link")
set(FITCHECK_INSTALL_ASSETDIR "${CMAKE_INSTALL_DATADIR}/fitcheck/assets" CACHE STRING
    "Directory of the pictures and music")
set(FITCHECK_INSTALL_EXEDIR "${FITCHECK_INSTALL_PKGDIR}/bin/${fitcheck_arch}")

foreach(dir IN ITEMS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR
                     FITCHECK_INSTALL_BINDIR FITCHECK_INSTALL_PKGDIR FITCHECK_INSTALL_ASSETDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "Fit Check installs with relative directories only (${dir} is ${${dir}})")
  endif()
endforeach()

# The two symlinks are made here in the build tree, with targets relative to where
# they will stand, and installed as they are (install() copies a symlink as a link).
set(fitcheck_links "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${fitcheck_links}/launcher" "${fitcheck_links}/pkg")
file(RELATIVE_PATH fitcheck_launcher_target "/prefix/${FITCHECK_INSTALL_BINDIR}"
     "/prefix/${FITCHECK_INSTALL_EXEDIR}/fitcheck")
file(RELATIVE_PATH fitcheck_assets_target "/prefix/${FITCHECK_INSTALL_PKGDIR}"
     "/prefix/${FITCHECK_INSTALL_ASSETDIR}")
file(REMOVE "${fitcheck_links}/launcher/fitcheck" "${fitcheck_links}/pkg/assets")
file(CREATE_LINK "${fitcheck_launcher_target}" "${fitcheck_links}/launcher/fitcheck" SYMBOLIC)
file(CREATE_LINK "${fitcheck_assets_target}" "${fitcheck_links}/pkg/assets" SYMBOLIC)

# An SFML from the system's library directories needs no run path; one built into a
# directory of its own is remembered in the installed executable.
set_target_properties(fitcheck PROPERTIES INSTALL_RPATH_USE_LINK_PATH TRUE)
install(TARGETS fitcheck RUNTIME DESTINATION "${FITCHECK_INSTALL_EXEDIR}")
install(FILES "${fitcheck_links}/launcher/fitcheck" DESTINATION "${FITCHECK_INSTALL_BINDIR}")
install(FILES "${fitcheck_links}/pkg/assets" DESTINATION "${FITCHECK_INSTALL_PKGDIR}")
# Only what the game reads: the pictures, the interface's pictures, the music and the sound
# effects, not their sources.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/img" "${PROJECT_SOURCE_DIR}/assets/ui"
        "${PROJECT_SOURCE_DIR}/assets/music" "${PROJECT_SOURCE_DIR}/assets/sfx"
        DESTINATION "${FITCHECK_INSTALL_ASSETDIR}"
        FILES_MATCHING PATTERN "*.png" PATTERN "*.wav")

# Desktop entry, metainfo and icon, named after the application id. The screenshots
# are docs/screenshots/*.png (tests/e2e/screenshots.sh takes them from the game).
set(fitcheck_screenshots
    "opening.png|Your phone: scroll the feed to see the look that is trending"
    "wardrobe.png|The wardrobe: pick the shoes, the pants and the shirt"
    "wardrobe-phone.png|Take the phone out to check the feed again while you dress"
    "good-ending.png|Wear the trending look for the good ending")
set(FITCHECK_SCREENSHOTS "")
set(fitcheck_kind " type=\"default\"")
foreach(entry IN LISTS fitcheck_screenshots)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 caption)
  string(APPEND FITCHECK_SCREENSHOTS
         "    <screenshot${fitcheck_kind}>\n"
         "      <caption>${caption}</caption>\n"
         "      <image>${FITCHECK_SCREENSHOT_URL}/${file}</image>\n"
         "    </screenshot>\n")
  set(fitcheck_kind "")
endforeach()
configure_file(data/fitcheck.desktop.in "${CMAKE_BINARY_DIR}/data/${FITCHECK_APP_ID}.desktop" @ONLY)
configure_file(data/fitcheck.metainfo.xml.in "${CMAKE_BINARY_DIR}/data/${FITCHECK_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/data/${FITCHECK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/data/${FITCHECK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN ITEMS 16 32 48 64 128 256 512)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/src/icon/png/fitcheck-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${FITCHECK_APP_ID}.png")
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/assets/src/icon/fitcheck.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${FITCHECK_APP_ID}.svg")

# The manual page names the installed paths, and cmake --install --prefix may change
# the prefix, so the page is written at install time, then installed uncompressed.
set(fitcheck_man "${CMAKE_BINARY_DIR}/data/fitcheck.6")
install(CODE "set(fitcheck_man_in \"${PROJECT_SOURCE_DIR}/data/fitcheck.6.in\")
set(fitcheck_man \"${fitcheck_man}\")
set(FITCHECK_MAN_DATE \"${FITCHECK_RELEASE_DATE}\")
set(FITCHECK_MAN_VERSION \"${PROJECT_VERSION}\")
set(fitcheck_man_paths LAUNCHER \"${FITCHECK_INSTALL_BINDIR}/fitcheck\" EXE \"${FITCHECK_INSTALL_EXEDIR}/fitcheck\"
    ASSETS \"${FITCHECK_INSTALL_ASSETDIR}\" PKG_ASSETS \"${FITCHECK_INSTALL_PKGDIR}/assets\")")
install(CODE [[
while(fitcheck_man_paths)
  list(POP_FRONT fitcheck_man_paths name path)
  # roff: a backslash is \e, and a hyphen in a path is the plain ASCII one.
  string(REPLACE "\\" "\\e" path "${CMAKE_INSTALL_PREFIX}/${path}")
  string(REPLACE "-" "\\-" path "${path}")
  set(FITCHECK_MAN_${name} "${path}")
endwhile()
configure_file("${fitcheck_man_in}" "${fitcheck_man}" @ONLY)
]])
install(FILES "${fitcheck_man}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
