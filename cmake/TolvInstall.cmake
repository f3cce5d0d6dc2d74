# What `cmake --install` puts under the prefix, as a C library is expected to install:
#   lib/libtolv.so.MAJOR (and its name links), include/tolv/*.h, lib/pkgconfig/tolv.pc,
#   lib/cmake/Tolv/ (find_package(Tolv) giving Tolv::tolv), bin/tolv, bin/tolv-preview,
#   lib/tolv/ (the tools' services library, the plug-in model's library and the plug-in bundle),
#   share/man/man1/ and share/man/man7/ (tolv-syntax, made from docs/syntax.md).
# Every installed program and library finds the libraries beside it through a relative RPATH,
# so an installation works wherever the prefix is.
include(CMakePackageConfigHelpers)

install(TARGETS tolv EXPORT TolvTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The library's interface. tolv/services.h and tolv/bounded_read.h stand beside it for our own
# commands, which reach the library through these headers only, and are not installed.
install(FILES ${PROJECT_SOURCE_DIR}/include/tolv/tolv.h
              ${PROJECT_SOURCE_DIR}/include/tolv/compat.h
              ${PROJECT_SOURCE_DIR}/include/tolv/owned_text.h
              ${PROJECT_BINARY_DIR}/include/tolv/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tolv)
install(EXPORT TolvTargets NAMESPACE Tolv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tolv)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TolvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TolvConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tolv)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TolvConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TolvConfig.cmake ${PROJECT_BINARY_DIR}/TolvConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tolv)
# The prefix as seen from the .pc file's folder, so that the installation can be moved.
file(RELATIVE_PATH TOLV_PC_PREFIX_FROM_PCFILEDIR "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig"
     "${CMAKE_INSTALL_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tolv.pc.in ${PROJECT_BINARY_DIR}/tolv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tolv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The services library of the tools: private, beside the bundle.
install(TARGETS tolv_document_services LIBRARY DESTINATION ${TOLV_PRIVATE_LIBDIR} NAMELINK_SKIP)

# The man pages get the version, and tolv's its formats, at build time (docs/man/render_man_page.cmake).
set(tolv_man_pages)
foreach(page tolv.1 tolv-preview.1 tolv-doc.1)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(renderer ${PROJECT_SOURCE_DIR}/docs/man/render_man_page.cmake)
  set(program_arguments)
  set(program_target)
  if(page STREQUAL "tolv.1")
    set(program_arguments -DPROGRAM=$<TARGET_FILE:tolv_converter>)
    set(program_target tolv_converter)
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${PROJECT_BINARY_DIR}/man/${page}
            -DVERSION=${PROJECT_VERSION} ${program_arguments} -P ${renderer}
    DEPENDS ${source} ${renderer} ${program_target} VERBATIM)
  list(APPEND tolv_man_pages ${PROJECT_BINARY_DIR}/man/${page})
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The syntax reference, docs/syntax.md, is the source of tolv-syntax(7).
set(syntax_renderer ${PROJECT_SOURCE_DIR}/docs/man/render_syntax_page.py)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/tolv-syntax.7
  COMMAND ${Python3_EXECUTABLE} ${syntax_renderer} ${PROJECT_SOURCE_DIR}/docs/syntax.md
          ${PROJECT_BINARY_DIR}/man/tolv-syntax.7 ${PROJECT_VERSION}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/syntax.md ${syntax_renderer} VERBATIM)
list(APPEND tolv_man_pages ${PROJECT_BINARY_DIR}/man/tolv-syntax.7)
install(FILES ${PROJECT_BINARY_DIR}/man/tolv-syntax.7 DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
add_custom_target(tolv_man_pages ALL DEPENDS ${tolv_man_pages})
