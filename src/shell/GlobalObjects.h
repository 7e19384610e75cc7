#pragma once
// The global objects of the process.
//
// Puts every process-wide object and value of the program back as a new
// process has it, this layer's first and then each layer below it (each
// layer's reset sits beside its globals). Tests call it before and after
// each test; call it while the run loop the objects were made on is still
// installed.
void ResetGlobalObjects();
