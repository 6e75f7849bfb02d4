# Installation and the Debian package (cpack -G DEB, see scripts/package): the program in
# bin/, its read-only files in share/puyitong/, the menu entry, icons, manual page and the
# package's own documents. Included from the root list after the program and its sounds.

include(GNUInstallDirs)

set(PUYITONG_MAINTAINER "铺易通 <puyitong@example.com>"
    CACHE STRING "Maintainer named in the package and its changelog")

# `puyitong --version` prints the project's version.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/program_options.cpp PROPERTIES
    COMPILE_DEFINITIONS "PUYITONG_VERSION=\"${PROJECT_VERSION}\"")

set(pkg_src "${CMAKE_SOURCE_DIR}/packaging")
set(pkg_out "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${pkg_out}")

# Icons in the hicolor theme: the drawing itself and PNGs rendered from it.
find_program(RSVG_CONVERT_PROGRAM rsvg-convert)
set(icon_outputs)
if(RSVG_CONVERT_PROGRAM)
    foreach(size 48 128 256)
        set(png "${pkg_out}/icons/${size}x${size}/puyitong.png")
        add_custom_command(
            OUTPUT "${png}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${pkg_out}/icons/${size}x${size}"
            COMMAND "${RSVG_CONVERT_PROGRAM}" -w ${size} -h ${size} -o "${png}"
                    "${pkg_src}/puyitong.svg"
            DEPENDS "${pkg_src}/puyitong.svg"
            VERBATIM)
        list(APPEND icon_outputs "${png}")
        install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    endforeach()
else()
    message(WARNING "rsvg-convert not found: the package gets only the scalable icon")
endif()
install(FILES "${pkg_src}/puyitong.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The manual page and the changelog, compressed the way Debian wants them (no timestamp).
configure_file("${pkg_src}/puyitong.1" "${pkg_out}/puyitong.1" @ONLY)
configure_file("${pkg_src}/changelog.in" "${pkg_out}/changelog" @ONLY)
add_custom_command(
    OUTPUT "${pkg_out}/puyitong.1.gz" "${pkg_out}/changelog.gz"
    COMMAND gzip -9nkf "${pkg_out}/puyitong.1" "${pkg_out}/changelog"
    DEPENDS "${pkg_out}/puyitong.1" "${pkg_out}/changelog"
    VERBATIM)
add_custom_target(puyitong_package_files ALL
    DEPENDS ${icon_outputs} "${pkg_out}/puyitong.1.gz" "${pkg_out}/changelog.gz")

install(TARGETS puyitong RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(PUYITONG_SOUND_DIR)
    install(DIRECTORY "${PUYITONG_SOUND_DIR}" DESTINATION "${CMAKE_INSTALL_DATADIR}/puyitong"
            FILES_MATCHING PATTERN "*.wav")
endif()
install(FILES "${pkg_src}/puyitong.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${pkg_out}/puyitong.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${pkg_src}/copyright" "${pkg_out}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME puyitong)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${PUYITONG_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchase, sales and inventory manager for a small shop")
# The summary above is the synopsis line; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "铺易通 sells goods over the counter (barcode till, settlement with spoken
change, receipts), takes stock in, keeps purchase orders, member cards and
credit accounts, and keeps the shop's own book of income and expenses.
Its windows are in Simplified Chinese; the data of each user's shop lives
in one encrypted SQLite file under ~/.local/share/puyitong.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binary does not link but needs: Chinese glyphs and Qt's own texts in Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
# Opening an exported workbook goes through the desktop's xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
