#pragma once

// The entry points of the statically linked modules, one per module folder.
void RegisterModule_UI();
void RegisterModule_VNET();
void RegisterModule_Animation();
void RegisterModule_ParticleSystem();
void RegisterModule_ParticlesLegacy();
void RegisterModule_Terrain();
void RegisterModule_AI();
void RegisterModule_TerrainPhysics();
void RegisterModule_Physics();
void RegisterModule_Physics2D();
void RegisterModule_VeltoConnect();
void RegisterModule_VeltoAds();
void RegisterModule_CloudWebServices();
void RegisterModule_VeltoAnalytics();
void RegisterModule_Audio();
void RegisterModule_TextRendering();
void RegisterModule_Umbra();
void RegisterModule_VR();
void RegisterModule_IMGUI();
void RegisterModule_JSONSerialize();
