# CTest checks that the include roots keep the layering: a source linked with a module includes
# a header of a module above it and must fail to compile because the header is not found.
# Each check builds one excluded object target in this build folder; the lock keeps two builds
# from running in it at once.

# qx_layering_check(<module> <header>): <header> is a path as included, of a hand-written header.
function(qx_layering_check module header)
  string(REGEX REPLACE "^([^/]+)/.*" "\\1" folder "${header}")
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${header} AND NOT EXISTS ${CMAKE_SOURCE_DIR}/platform/${header})
    message(FATAL_ERROR "layering check: ${header} is not a header of the tree")
  endif()
  set(probe qx_layering_${module}_${folder})
  set(source ${CMAKE_BINARY_DIR}/layering/${probe}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${probe} PRIVATE ${module})
  string(REPLACE "." "\\." pattern "${header}")
  add_test(NAME layering_${module}_cannot_include_${folder}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  set_tests_properties(layering_${module}_cannot_include_${folder} PROPERTIES
    RESOURCE_LOCK qx_build_folder RESOURCE_GROUPS "${QX_BUSY_RESOURCES}"
    PASS_REGULAR_EXPRESSION "${pattern}: No such file;'${pattern}' file not found")
endfunction()

# One step up from every layer, and the longest reaches down from the top.
qx_layering_check(qx_base engine/GameObject.h)
qx_layering_check(qx_engine rx/MainThreadScheduler.h)
qx_layering_check(qx_engine fsm/Machine.h)
qx_layering_check(qx_engine navmesh/NavMeshAgent.h)
qx_layering_check(qx_rx framework/XLogger.h)
qx_layering_check(qx_thrift framework/XLogger.h)
qx_layering_check(qx_framework data/ConstDict.h)
qx_layering_check(qx_framework network/NetMgr.h)
qx_layering_check(qx_data network/NetMgr.h)
qx_layering_check(qx_protocol framework/XLogger.h)
qx_layering_check(qx_network_records network/NetMgr.h)
qx_layering_check(qx_app ui/framework/SceneTemplateManager.h)
qx_layering_check(qx_widgets framework/XLogger.h)
qx_layering_check(qx_state ui/framework/SceneMgr.h)
qx_layering_check(qx_app state/StateValues.h)
qx_layering_check(qx_ui dispatch/Routes.h)
qx_layering_check(qx_app requests/RequestFactory.h)
qx_layering_check(qx_requests state/StateValues.h)
qx_layering_check(qx_dispatch shell/RegisterShell.h)
qx_layering_check(qx_shell battle/engine/RegisterBattleEngine.h)
qx_layering_check(qx_battle_engine battle/presentation/RegisterBattlePresentation.h)
qx_layering_check(qx_widgets webdisplay/ViewServer.h)
