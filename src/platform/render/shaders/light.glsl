// The light both shape programs share: a sun, the sky and ground fills, a rim towards the eye,
// up to eight point lights, and fog towards the sky colour.
uniform vec3 uKeyDir;
uniform vec3 uKey;
uniform vec3 uSkyFill;
uniform vec3 uGroundFill;
uniform vec3 uRim;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uFogRange;
uniform int uLights;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
// `n` the unit normal, `v` the unit way to the eye, `facing` their dot, `w` the world point.
vec3 Lit(vec3 c, vec3 n, float facing, vec3 w) {
    vec3 light = mix(uGroundFill, uSkyFill, n.y * 0.5 + 0.5) + uKey * max(dot(n, -uKeyDir), 0.0);
    for (int i = 0; i < uLights; ++i) {
        vec3 d = uLightPos[i].xyz - w;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        light += uLightColor[i] * fall * fall * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-4)), 0.0));
    }
    // A thin light rim where the form turns away, kept off faces that look up (the road).
    float edge = 1.0 - max(facing, 0.0);
    return c * light + uRim * (edge * edge * edge * (1.0 - max(n.y, 0.0)));
}
// Far things fade into the sky, so the end of the road reads as distance.
float Fog(float eyeDistance) {
    return clamp((eyeDistance - uFogRange.x) / uFogRange.y, 0.0, uFogRange.z);
}
